// The loaded modules and each thread's copy of their per-thread areas.
//
// One recursive lock guards the registry and is held while the runtime runs a module's code
// for it (constructors, destructors, the entry point), so that an unload cannot pull a
// module's code away from under a thread that is starting or ending in it; the module's code
// may call back into the runtime on the same thread. Nothing that takes the dynamic loader's
// lock (dladdr, dlopen, a first thread_local with a destructor) is done while holding it: a
// module is loaded and unloaded under that lock.
//
// Each thread keeps the areas it found last, so that a menu asking for its own area again
// takes no lock that other threads' menus take too. What it keeps is checked against the
// registry's generation, which every load and unload moves on, and a thread forgets an area
// of its own before that area ends.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "threads/aligned_block.h"
#include "journal/core_journal.h"
#include "journal/journal_setting.h"
#include "module_registry.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/module.h"
#include "qx/runtime/threads.h"
#include "qx/utf8.h"
#include "threads/thread_state.h"

namespace qx::runtime {
namespace detail {
namespace {

using loader::kThreadEnd;
using loader::kThreadStart;

struct ModuleRecord {
  ModuleDescriptor* descriptor = nullptr;
  bool unloading = false;
  std::map<std::int32_t, AlignedBlock> areas;  // by thread number
};

struct Registry {
  std::recursive_mutex mutex;
  std::map<const ModuleDescriptor*, ModuleRecord> modules;
  // Read on every look-up, written only under the lock: a line of its own, away from the lock.
  alignas(64) std::atomic<std::uint64_t> generation{1};
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every thread's exit and every unload
  return *registry;
}

// A thread's areas found last; generation 0 is never the registry's, so an empty entry never
// matches. Trivially destructible, so it is still there while the thread's end is handled.
struct KnownArea {
  const ModuleDescriptor* module;
  std::uint64_t generation;
  char* area;
};
constexpr std::size_t kKnownAreas = 16;  // more than a host loads modules
thread_local constinit std::array<KnownArea, kKnownAreas> t_known{};
thread_local constinit std::size_t t_next_known = 0;
// How many areas this thread made of its own and has not ended itself: never fewer than it
// holds (an unload ends other threads' areas), so a thread that counts none has none to end.
thread_local constinit std::size_t t_own_areas = 0;

char* KnownAreaOf(const Registry& registry, const ModuleDescriptor* module) {
  const std::uint64_t now = registry.generation.load(std::memory_order_acquire);
  for (const KnownArea& known : t_known) {
    if (known.module == module && known.generation == now) return known.area;
  }
  return nullptr;
}

// Called with the registry's lock held.
void Remember(const Registry& registry, const ModuleDescriptor* module, char* area) {
  const std::uint64_t now = registry.generation.load(std::memory_order_relaxed);
  for (KnownArea& known : t_known) {
    if (known.module == module) {
      known = {module, now, area};
      return;
    }
  }
  t_known[t_next_known] = {module, now, area};
  t_next_known = (t_next_known + 1) % kKnownAreas;
}

void Forget(const ModuleDescriptor* module) {
  for (KnownArea& known : t_known) {
    if (known.module == module) known = {};
  }
}

// Called with the registry's lock held: every thread's kept areas stop matching.
void MoveGeneration(Registry& registry) {
  registry.generation.fetch_add(1, std::memory_order_acq_rel);
}

std::string NameOf(const ModuleDescriptor& module) {
  return module.name == nullptr ? std::string("(unnamed)") : ToUtf8(module.name);
}

ModuleRecord* Find(Registry& registry, const ModuleDescriptor* module) {
  auto found = registry.modules.find(module);
  return found == registry.modules.end() ? nullptr : &found->second;
}

std::vector<ModuleDescriptor*> LoadedModules(Registry& registry) {
  std::vector<ModuleDescriptor*> modules;
  for (auto& [key, record] : registry.modules) modules.push_back(record.descriptor);
  return modules;
}

// The area goes into the record before its constructor runs, so that the constructor may
// already ask for its own thread's instances.
bool MakeArea(ModuleRecord& record, std::int32_t thread) {
  if (record.areas.contains(thread)) return true;
  const ModuleDescriptor& module = *record.descriptor;
  std::optional<AlignedBlock> block = AllocateBlock(module.thread_area_size, module.thread_area_align);
  if (!block) {
    RecordError("thread area of " + NameOf(module) + ": alignment " +
                std::to_string(module.thread_area_align) + " is not a power of two");
    return false;
  }
  void* area = block->get();
  if (module.thread_area_size > 0) std::memcpy(area, module.thread_area, module.thread_area_size);
  record.areas.emplace(thread, std::move(*block));
  if (thread == ThreadNumber()) {
    // Its thread's first look-up of it needs no lock then.
    Remember(TheRegistry(), record.descriptor, static_cast<char*>(area));
    ++t_own_areas;
  }
  if (module.thread_construct != nullptr) module.thread_construct(area);
  return true;
}

// Taken out of the record before its destructor runs, so that it is destroyed only once.
void EndArea(ModuleRecord& record, std::int32_t thread) {
  const bool own = thread == ThreadNumber();
  if (own) Forget(record.descriptor);
  auto node = record.areas.extract(thread);
  if (node.empty()) return;
  if (own && t_own_areas > 0) --t_own_areas;
  if (record.descriptor->thread_destruct != nullptr) {
    record.descriptor->thread_destruct(node.mapped().get());
  }
}

// Thread start and end reach a module through its entry point, as a loader's notification
// would; a module without one is served directly.
void Deliver(ModuleDescriptor* module, std::uint32_t code) {
  if (module->entry != nullptr) {
    module->entry(module->instance, code, nullptr);
  } else if (code == kThreadStart) {
    SysThrInit(module);
  } else {
    SysThrTerm(module);
  }
}

// The offset of `variable` inside the module's thread area, if it lies there.
std::optional<std::uintptr_t> OffsetInArea(const void* variable, const ModuleDescriptor& module) {
  const auto address = reinterpret_cast<std::uintptr_t>(variable);
  const auto home = reinterpret_cast<std::uintptr_t>(module.thread_area);
  if (address < home || address - home >= module.thread_area_size) return std::nullopt;
  return address - home;
}

// A thread whose end has been handled (the main thread during exit, say) may still reach its
// area: any area made then is ended at the module's unload.
void* ModuleInstance(void* variable, ModuleDescriptor* module) {
  Registry& registry = TheRegistry();
  // The descriptor is read only once it is known to be loaded.
  if (char* area = KnownAreaOf(registry, module)) {
    if (const auto offset = OffsetInArea(variable, *module)) return area + *offset;
  }
  ThreadState::Current();  // the guard that ends the area at the thread's exit
  const std::int32_t thread = ThreadNumber();
  std::lock_guard lock(registry.mutex);
  ModuleRecord* record = Find(registry, module);
  if (record == nullptr) {
    RecordError("THR$GetInstance: module " + journal::Pointer(module) + " is not loaded");
    return nullptr;
  }
  const std::optional<std::uintptr_t> offset = OffsetInArea(variable, *module);
  if (!offset) {
    RecordError("THR$GetInstance: " + journal::Pointer(variable) + " is outside the thread area of " +
                NameOf(*module) + " (" + journal::Pointer(module->thread_area) + ", " +
                std::to_string(module->thread_area_size) + " bytes)");
    return nullptr;
  }
  if (!record->areas.contains(thread)) {
    Deliver(module, kThreadStart);
    record = Find(registry, module);
  }
  if (record == nullptr || !record->areas.contains(thread)) {
    RecordError("THR$GetInstance: thread " + std::to_string(thread) + " has no area of " +
                NameOf(*module) + " after its start was delivered");
    return nullptr;
  }
  char* area = static_cast<char*>(record->areas.at(thread).get());
  Remember(registry, module, area);
  return area + *offset;
}

}  // namespace

std::int32_t SysInit(ModuleDescriptor* module) {
  JournalToSettingsFile();  // before the first module's lines
  if (module == nullptr) {
    RecordError("__sysinit: no module descriptor");
    return 0;
  }
  if (module->thread_area_size > 0 && module->thread_area == nullptr) {
    RecordError("__sysinit: " + NameOf(*module) + " declares a thread area of " +
                std::to_string(module->thread_area_size) + " bytes at null");
    return 0;
  }
  // The guard that ends this thread's area at its exit, made before the lock is taken.
  ThreadState::Current();
  const std::int32_t thread = ThreadNumber();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (Find(registry, module) != nullptr) {
    RecordError("__sysinit: " + NameOf(*module) + " is already loaded");
    return 0;
  }
  journal::Record("runtime __sysinit " + NameOf(*module));
  MoveGeneration(registry);
  ModuleRecord& record = registry.modules[module];
  record.descriptor = module;
  // The loading thread's area comes first: the module constructor hands it on.
  if (!MakeArea(record, thread)) {
    registry.modules.erase(module);
    return 0;
  }
  if (module->construct != nullptr) module->construct(module);
  return 1;
}

std::int32_t SysTerm(ModuleDescriptor* module) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  ModuleRecord* record = Find(registry, module);
  if (record == nullptr) {
    RecordError("__systerm: module " + journal::Pointer(module) + " is not loaded");
    return 0;
  }
  if (record->unloading) {
    RecordError("__systerm: " + NameOf(*module) + " is already being unloaded");
    return 0;
  }
  journal::Record("runtime __systerm " + NameOf(*module));
  record->unloading = true;
  // Threads asking from now on wait for the unload, and find the module gone.
  MoveGeneration(registry);
  if (module->destruct != nullptr) module->destruct();
  // The module's code goes away with it: every thread's area still held ends now, and those
  // threads' later exits find nothing of this module.
  record = Find(registry, module);
  while (!record->areas.empty()) EndArea(*record, record->areas.begin()->first);
  registry.modules.erase(module);
  // An area the module's own destructor asked for on this thread was kept after the first move.
  MoveGeneration(registry);
  return 1;
}

std::int32_t SysThrInit(ModuleDescriptor* module) {
  const std::int32_t thread = ThreadNumber();
  ThreadState::Current();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  ModuleRecord* record = Find(registry, module);
  if (record == nullptr) {
    RecordError("__systhrinit: module " + journal::Pointer(module) + " is not loaded");
    return 0;
  }
  // Started already: on Windows the loader tells of a thread the runtime has served, and the
  // other way round. A thread starts in a module once.
  if (record->areas.contains(thread)) return 1;
  // Every thread's start passes here with the lock held: no line is made for no journal.
  if (journal::Enabled()) {
    journal::Record("runtime __systhrinit " + NameOf(*module) + " thread=" + std::to_string(thread));
  }
  return MakeArea(*record, thread) ? 1 : 0;
}

std::int32_t SysThrTerm(ModuleDescriptor* module) {
  const std::int32_t thread = ThreadNumber();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  ModuleRecord* record = Find(registry, module);
  if (record == nullptr) {
    RecordError("__systhrterm: module " + journal::Pointer(module) + " is not loaded");
    return 0;
  }
  // Ended already (the runtime's own end of the thread comes before the loader's), or never
  // started here: nothing of the thread's is left to end. A thread ends in a module once.
  if (!record->areas.contains(thread)) return 1;
  if (journal::Enabled()) {
    journal::Record("runtime __systhrterm " + NameOf(*module) + " thread=" + std::to_string(thread));
  }
  EndArea(*record, thread);
  return 1;
}

namespace {

// THR$GetInstance for all but a thread's own variable on a thread that goes on: kept apart,
// so that the call the globals make several times a cycle sets up no frame for messages.
[[gnu::noinline]] void* OtherInstance(void* variable, ModuleDescriptor* module) {
  if (variable == nullptr) {
    RecordError("THR$GetInstance: no variable");
    return nullptr;
  }
  if (module != nullptr) return ModuleInstance(variable, module);
  ThreadState* state = ThreadState::Current();
  if (state == nullptr) {
    RecordError("THR$GetInstance: thread " + std::to_string(ThreadNumber()) + " has already ended");
    return nullptr;
  }
  return state->InstanceOf(*static_cast<const ThreadVariable*>(variable));
}

}  // namespace

void* ThrGetInstance(void* variable, ModuleDescriptor* module) {
  if (variable != nullptr && module == nullptr) {
    if (ThreadState* state = ThreadState::Current()) {
      return state->InstanceOf(*static_cast<const ThreadVariable*>(variable));
    }
  }
  return OtherInstance(variable, module);
}

void StartThreadAreas() {
  ThreadState::Current();
  const std::int32_t thread = ThreadNumber();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (ModuleDescriptor* module : LoadedModules(registry)) {
    // On Windows the loader has told the module of the thread already.
    const ModuleRecord* record = Find(registry, module);
    if (record != nullptr && !record->areas.contains(thread)) Deliver(module, kThreadStart);
  }
}

bool EndThreadAreas(bool every) {
  // Every thread's end asks again once its areas have ended: no lock for one that holds none.
  if (!every && t_own_areas == 0) return false;
  const std::int32_t thread = ThreadNumber();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  bool told = false;
  for (ModuleDescriptor* module : LoadedModules(registry)) {
    ModuleRecord* record = Find(registry, module);
    if (record == nullptr || (!every && !record->areas.contains(thread))) continue;
    told = true;
    Deliver(module, kThreadEnd);
    record = Find(registry, module);
    if (record != nullptr && record->areas.contains(thread)) {
      RecordError("__systhrterm: the entry point of " + NameOf(*module) +
                  " did not end the area of thread " + std::to_string(thread) +
                  "; the runtime ends it");
      EndArea(*record, thread);
    }
  }
  return told;
}

}  // namespace detail

void StartModule(void* value) {
  auto* module = static_cast<ModuleDescriptor*>(value);
  detail::Registry& registry = detail::TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (detail::Find(registry, module) == nullptr) {
    detail::RecordError("start-up: " + journal::Pointer(value) + " is not a loaded module");
    return;
  }
  journal::Record("runtime start-up " + detail::NameOf(*module));
}

}  // namespace qx::runtime
