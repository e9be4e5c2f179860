#include "window_registry.h"

#include "qx/runtime/window.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qx::runtime {
namespace {

struct OpenWindow {
  std::int32_t id;
  std::shared_ptr<EventQueue> queue;
  std::thread::id owner;
  std::uint64_t opened;  // order of opening, across every shard
};

// Split by window number, each part with its own lock, so menus opening and closing on many
// threads at once do not queue behind one lock; a part holds few windows.
constexpr std::size_t kShards = 64;

struct alignas(64) Shard {
  std::mutex mutex;
  std::vector<OpenWindow> windows;
};

struct Registry {
  std::array<Shard, kShards> shards;
  std::atomic<std::uint64_t> openings{0};
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that might close a window
  return *registry;
}

Shard& ShardOf(std::int32_t id) {
  return TheRegistry().shards[static_cast<std::uint32_t>(id) % kShards];
}

}  // namespace

void RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue) {
  const std::uint64_t opened = TheRegistry().openings.fetch_add(1, std::memory_order_relaxed);
  Shard& shard = ShardOf(id);
  std::lock_guard lock(shard.mutex);
  shard.windows.push_back({id, std::move(queue), std::this_thread::get_id(), opened});
}

void UnregisterOpenWindow(std::int32_t id) {
  Shard& shard = ShardOf(id);
  std::lock_guard lock(shard.mutex);
  std::erase_if(shard.windows, [id](const OpenWindow& w) { return w.id == id; });
}

std::shared_ptr<EventQueue> FindOpenWindow(std::int32_t id) {
  Shard& shard = ShardOf(id);
  std::lock_guard lock(shard.mutex);
  const auto found = std::find_if(shard.windows.begin(), shard.windows.end(),
                                  [id](const OpenWindow& w) { return w.id == id; });
  return found == shard.windows.end() ? nullptr : found->queue;
}

// The window this thread opened last; asked only when a message box comes up.
std::int32_t OpenWindowOfThisThread() {
  const std::thread::id self = std::this_thread::get_id();
  std::int32_t latest = 0;
  std::uint64_t latest_opened = 0;
  for (Shard& shard : TheRegistry().shards) {
    std::lock_guard lock(shard.mutex);
    for (const OpenWindow& w : shard.windows) {
      if (w.owner == self && (latest == 0 || w.opened > latest_opened)) {
        latest = w.id;
        latest_opened = w.opened;
      }
    }
  }
  return latest;
}

bool PostInput(std::int32_t window_id, Input input) {
  const std::shared_ptr<EventQueue> queue = FindOpenWindow(window_id);
  return queue != nullptr && queue->Push(std::move(input));
}

bool PostEvent(std::int32_t window_id, std::int32_t event, std::int32_t control) {
  const std::shared_ptr<EventQueue> queue = FindOpenWindow(window_id);
  return queue != nullptr && queue->Push(PostedEvent{event, control});
}

}  // namespace qx::runtime
