#include "window_registry.h"

#include "qx/runtime/module.h"
#include "qx/runtime/window.h"
#include "threads/thread_state.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qx::runtime {

struct OpenWindow {
  std::int32_t id;
  Holdable* window;  // touched only by the thread that opened it
};

// The windows one thread opened, oldest first: which one it works in and which it holds. A
// menu opens and closes on its own thread, so the part stays in that thread's cache; its lock
// is for the part shared by threads whose end was handled.
struct alignas(64) RegistryPart {
  std::mutex mutex;
  std::vector<OpenWindow> windows;
};

namespace {

// The open windows by id, for input posted from any thread: split by id, each shard with its
// own lock, so that menus on many threads opening, closing and being posted to rarely meet
// on one, and no thread's start or end waits for another's look-up.
constexpr std::size_t kShards = 64;

struct alignas(64) Shard {
  std::mutex mutex;
  std::vector<std::pair<std::int32_t, std::shared_ptr<EventQueue>>> open;
};

struct Registry {
  std::array<Shard, kShards> shards;
  // For a thread whose end has been handled and that still opens a window (a destructor of
  // some other library's thread_local): shared by all such threads, never any thread's own.
  RegistryPart homeless;
  // Parts of threads that ended with windows still open, kept for those windows' closing.
  std::mutex left_mutex;
  std::vector<std::unique_ptr<RegistryPart>> left;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that might close a window
  return *registry;
}

Shard& ShardOf(std::int32_t id) {
  return TheRegistry().shards[static_cast<std::uint32_t>(id) % kShards];
}

// Trivially destroyed: a thread_local with a destructor crashes at the thread's exit under
// mingw. The thread's end gives the part back through kPartLease instead.
thread_local constinit RegistryPart* t_part = nullptr;

// A thread's hold on its part, ended with the thread: an empty part is freed; one that still
// holds windows is kept for their closing.
const ThreadVariable kPartLease = {
    sizeof(RegistryPart*), alignof(RegistryPart*),
    [](void* instance, const void*) { new (instance) RegistryPart*(t_part); },
    [](void* instance) {
      RegistryPart* part = *static_cast<RegistryPart**>(instance);
      if (t_part == part) t_part = nullptr;
      bool empty = false;
      {
        std::lock_guard part_lock(part->mutex);
        empty = part->windows.empty();
      }
      if (empty) {
        delete part;
        return;
      }
      Registry& registry = TheRegistry();
      std::lock_guard lock(registry.left_mutex);
      registry.left.emplace_back(part);
    },
    nullptr};

RegistryPart& OwnPart() {
  if (t_part != nullptr) return *t_part;
  detail::ThreadState* thread = detail::ThreadState::Current();
  if (thread == nullptr) return TheRegistry().homeless;
  t_part = new RegistryPart;
  thread->InstanceOf(kPartLease);
  return *t_part;
}

}  // namespace

RegistryPart* RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue,
                                 Holdable* window, Holdable*& held) {
  RegistryPart& part = OwnPart();
  {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    shard.open.emplace_back(id, std::move(queue));
  }
  std::lock_guard lock(part.mutex);
  // The part shared by threads whose end was handled holds windows of several threads.
  held = &part != &TheRegistry().homeless && !part.windows.empty() ? part.windows.back().window
                                                                     : nullptr;
  part.windows.push_back({id, window});
  return &part;
}

Holdable* UnregisterOpenWindow(RegistryPart* part, std::int32_t id) {
  if (part == nullptr) return nullptr;
  {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    const auto found = std::find_if(shard.open.begin(), shard.open.end(),
                                    [id](const auto& open) { return open.first == id; });
    if (found != shard.open.end()) {
      *found = std::move(shard.open.back());
      shard.open.pop_back();
    }
  }
  std::lock_guard lock(part->mutex);
  const auto found = std::find_if(part->windows.rbegin(), part->windows.rend(),
                                  [id](const OpenWindow& w) { return w.id == id; });
  if (found == part->windows.rend()) return nullptr;
  const bool was_newest = found == part->windows.rbegin();
  part->windows.erase(std::next(found).base());
  if (!was_newest || part->windows.empty() || part == &TheRegistry().homeless) return nullptr;
  return part->windows.back().window;
}

std::shared_ptr<EventQueue> FindOpenWindow(std::int32_t id) {
  Shard& shard = ShardOf(id);
  std::lock_guard lock(shard.mutex);
  for (const auto& [open, queue] : shard.open) {
    if (open == id) return queue;
  }
  return nullptr;
}

// Asked only when a message box comes up. Window numbers are never reused, so a number
// found open is that window.
std::int32_t OpenWindowOfThisThread() {
  RegistryPart* own = t_part;
  if (own == nullptr) return 0;
  std::lock_guard lock(own->mutex);
  return own->windows.empty() ? 0 : own->windows.back().id;
}

void PublishNewestWindowOfThisThread() {
  RegistryPart* own = t_part;
  if (own == nullptr) return;
  Holdable* newest = nullptr;
  {
    std::lock_guard lock(own->mutex);
    if (!own->windows.empty()) newest = own->windows.back().window;
  }
  // Outside the lock: the presenter told may post to windows of this part.
  if (newest != nullptr) newest->PublishIfMarked();
}

std::uint64_t PostInput(std::int32_t window_id, Input input) {
  const std::shared_ptr<EventQueue> queue = FindOpenWindow(window_id);
  return queue != nullptr ? queue->PushInput(std::move(input)) : 0;
}

std::uint64_t PostEvent(std::int32_t window_id, std::int32_t event, std::int32_t control) {
  const std::shared_ptr<EventQueue> queue = FindOpenWindow(window_id);
  return queue != nullptr ? queue->PushEvent(PostedEvent{event, control}) : 0;
}

}  // namespace qx::runtime
