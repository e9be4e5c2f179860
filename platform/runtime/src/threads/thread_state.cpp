#include "thread_state.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "journal/core_journal.h"
#include "modules/module_registry.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"

namespace qx::runtime::detail {
namespace {

// A thread destructor or a destroy may make a new area or instance; a few rounds end those
// too without looping for ever on one that always makes another.
constexpr int kEndRounds = 4;

// The libraries kept loaded so far, each by the construct (or the address) of a variable of
// its: a few slots read without a lock, so that a thread's first use of a variable asks the
// loader nothing for a library met before. A key missed (a slot still being written, or all
// taken) only keeps its library loaded once more, which does no harm.
constexpr std::size_t kKeptSlots = 16;
std::atomic<std::uintptr_t> kept[kKeptSlots];
std::atomic<std::size_t> kept_count{0};

void KeepExporterLoaded(const ThreadVariable& variable) {
  const std::uintptr_t key = variable.construct != nullptr
                                 ? reinterpret_cast<std::uintptr_t>(variable.construct)
                                 : reinterpret_cast<std::uintptr_t>(&variable);
  const std::size_t known = std::min(kept_count.load(std::memory_order_acquire), kKeptSlots);
  for (std::size_t i = 0; i < known; ++i) {
    if (kept[i].load(std::memory_order_relaxed) == key) return;
  }
  KeepLoaded(&variable);
  const std::size_t slot = kept_count.fetch_add(1, std::memory_order_acq_rel);
  if (slot < kKeptSlots) kept[slot].store(key, std::memory_order_release);
}

}  // namespace

// The main thread ends only with the process: its areas are left to the modules' unloads that
// follow, which end them after the module destructors, as a loader does at process exit.
ThreadState::~ThreadState() {
  const bool process_exit = ThreadNumber() == 1;
  for (int round = 0; round < kEndRounds; ++round) {
    const bool areas = !process_exit && EndThreadAreas(false);
    const bool instances = DestroyInstances();
    if (!areas && !instances) break;
  }
}

void* ThreadState::Make(const ThreadVariable& variable) {
  std::optional<AlignedBlock> block = AllocateBlock(variable.size, variable.align);
  if (!block) {
    RecordError("THR$GetInstance: the per-thread variable at " + journal::Pointer(&variable) +
                " asks for alignment " + std::to_string(variable.align) +
                ", which is not a power of two");
    return nullptr;
  }
  void* instance = block->get();
  KeepExporterLoaded(variable);
  if (variable.construct != nullptr) {
    variable.construct(instance, variable.context);
  } else {
    std::memset(instance, 0, variable.size);
  }
  // Kept only once constructed: a constructor that throws leaves nothing behind.
  instances_.push_back({&variable, std::move(*block)});
  index_.emplace(&variable, instance);
  return instance;
}

// Newest first, one at a time, so that a destroy may still use an older instance.
bool ThreadState::DestroyInstances() {
  if (instances_.empty()) return false;
  while (!instances_.empty()) {
    Instance last = std::move(instances_.back());
    instances_.pop_back();
    index_.erase(last.variable);
    if (last.variable->destroy != nullptr) last.variable->destroy(last.block.get());
  }
  return true;
}

}  // namespace qx::runtime::detail
