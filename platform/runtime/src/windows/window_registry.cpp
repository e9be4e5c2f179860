#include "window_registry.h"

#include "qx/runtime/module.h"
#include "qx/runtime/window.h"
#include "threads/thread_state.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace qx::runtime {

struct OpenWindow {
  std::int32_t id;
  std::shared_ptr<EventQueue> queue;
  Holdable* window;  // touched only by the thread that opened it
};

// The windows one thread opened, oldest first. A menu opens and closes on its own thread, so
// the part it writes stays in that thread's cache: menus on many threads write no line in
// common. Its lock is for the other threads that look a window up.
struct alignas(64) RegistryPart {
  std::mutex mutex;
  std::vector<OpenWindow> windows;
};

namespace {

struct Registry {
  std::shared_mutex mutex;  // over `parts` and `spare`
  std::vector<std::unique_ptr<RegistryPart>> parts;
  // Parts of threads that ended with none of their windows open, for the next thread.
  std::vector<RegistryPart*> spare;
  // For a thread whose end has been handled and that still opens a window (a destructor of
  // some other library's thread_local): shared by all such threads, never any thread's own.
  RegistryPart homeless;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that might close a window
  return *registry;
}

// Trivially destroyed: a thread_local with a destructor crashes at the thread's exit under
// mingw. The thread's end gives the part back through kPartLease instead.
thread_local constinit RegistryPart* t_part = nullptr;

// A thread's hold on its part, ended with the thread: an empty part goes to the next thread;
// one that still holds windows is kept where lookups find them.
const ThreadVariable kPartLease = {
    sizeof(RegistryPart*), alignof(RegistryPart*),
    [](void* instance, const void*) { new (instance) RegistryPart*(t_part); },
    [](void* instance) {
      RegistryPart* part = *static_cast<RegistryPart**>(instance);
      if (t_part == part) t_part = nullptr;
      Registry& registry = TheRegistry();
      std::lock_guard lock(registry.mutex);
      std::lock_guard part_lock(part->mutex);
      if (part->windows.empty()) registry.spare.push_back(part);
    },
    nullptr};

RegistryPart& OwnPart() {
  if (t_part != nullptr) return *t_part;
  Registry& registry = TheRegistry();
  detail::ThreadState* thread = detail::ThreadState::Current();
  if (thread == nullptr) return registry.homeless;
  {
    std::lock_guard lock(registry.mutex);
    if (!registry.spare.empty()) {
      t_part = registry.spare.back();
      registry.spare.pop_back();
      // The list's room was made by the thread before, beside what it made: this thread
      // makes its own, beside its own.
      std::lock_guard part_lock(t_part->mutex);
      std::vector<OpenWindow>().swap(t_part->windows);
    } else {
      t_part = registry.parts.emplace_back(std::make_unique<RegistryPart>()).get();
    }
  }
  thread->InstanceOf(kPartLease);
  return *t_part;
}

std::shared_ptr<EventQueue> FindIn(RegistryPart& part, std::int32_t id) {
  std::lock_guard lock(part.mutex);
  const auto found = std::find_if(part.windows.begin(), part.windows.end(),
                                  [id](const OpenWindow& w) { return w.id == id; });
  return found == part.windows.end() ? nullptr : found->queue;
}

}  // namespace

RegistryPart* RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue,
                                 Holdable* window, Holdable*& held) {
  RegistryPart& part = OwnPart();
  std::lock_guard lock(part.mutex);
  // The part shared by threads whose end was handled holds windows of several threads.
  held = &part != &TheRegistry().homeless && !part.windows.empty() ? part.windows.back().window
                                                                     : nullptr;
  part.windows.push_back({id, std::move(queue), window});
  return &part;
}

Holdable* UnregisterOpenWindow(RegistryPart* part, std::int32_t id) {
  if (part == nullptr) return nullptr;
  std::lock_guard lock(part->mutex);
  const auto found = std::find_if(part->windows.rbegin(), part->windows.rend(),
                                  [id](const OpenWindow& w) { return w.id == id; });
  if (found == part->windows.rend()) return nullptr;
  const bool was_newest = found == part->windows.rbegin();
  part->windows.erase(std::next(found).base());
  if (!was_newest || part->windows.empty() || part == &TheRegistry().homeless) return nullptr;
  return part->windows.back().window;
}

// Mostly asked by the window's own thread (a front end posting to the menu it shows from
// there), so that thread's part is looked at first.
std::shared_ptr<EventQueue> FindOpenWindow(std::int32_t id) {
  RegistryPart* own = t_part;
  if (own != nullptr) {
    if (std::shared_ptr<EventQueue> queue = FindIn(*own, id)) return queue;
  }
  Registry& registry = TheRegistry();
  std::shared_lock lock(registry.mutex);
  for (const std::unique_ptr<RegistryPart>& part : registry.parts) {
    if (part.get() == own) continue;
    if (std::shared_ptr<EventQueue> queue = FindIn(*part, id)) return queue;
  }
  return FindIn(registry.homeless, id);
}

// Asked only when a message box comes up. Window numbers are never reused, so a number
// found open is that window.
std::int32_t OpenWindowOfThisThread() {
  RegistryPart* own = t_part;
  if (own == nullptr) return 0;
  std::lock_guard lock(own->mutex);
  return own->windows.empty() ? 0 : own->windows.back().id;
}

std::uint64_t PostInput(std::int32_t window_id, Input input) {
  const std::shared_ptr<EventQueue> queue = FindOpenWindow(window_id);
  return queue != nullptr ? queue->PushInput(std::move(input)) : 0;
}

bool PostEvent(std::int32_t window_id, std::int32_t event, std::int32_t control) {
  const std::shared_ptr<EventQueue> queue = FindOpenWindow(window_id);
  return queue != nullptr && queue->Push(PostedEvent{event, control});
}

}  // namespace qx::runtime
