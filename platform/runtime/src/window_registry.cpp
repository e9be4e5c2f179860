#include "window_registry.h"

#include "qx/runtime/window.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qx::runtime {
namespace {

struct OpenWindow {
  std::int32_t id;
  std::shared_ptr<EventQueue> queue;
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
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that might close a window
  return *registry;
}

Shard& ShardOf(std::int32_t id) {
  return TheRegistry().shards[static_cast<std::uint32_t>(id) % kShards];
}

bool IsOpen(std::int32_t id) {
  Shard& shard = ShardOf(id);
  std::lock_guard lock(shard.mutex);
  return std::any_of(shard.windows.begin(), shard.windows.end(),
                     [id](const OpenWindow& w) { return w.id == id; });
}

// The windows this thread opened, oldest first, less those found closed since: a message box
// asks for the latest, and looking there takes one part's lock instead of every part's.
// Made on the first open and freed once every one has closed, so that nothing is left for the
// thread's exit: a thread_local with a destructor crashes there under mingw, whose thread-local
// storage may be freed before such a destructor runs.
thread_local std::vector<std::int32_t>* t_opened = nullptr;

void DropClosedFromTop() {
  if (t_opened == nullptr) return;
  while (!t_opened->empty() && !IsOpen(t_opened->back())) t_opened->pop_back();
  if (t_opened->empty()) {
    delete t_opened;
    t_opened = nullptr;
  }
}

}  // namespace

void RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue) {
  {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    shard.windows.push_back({id, std::move(queue)});
  }
  DropClosedFromTop();
  if (t_opened == nullptr) t_opened = new std::vector<std::int32_t>();
  t_opened->push_back(id);
}

void UnregisterOpenWindow(std::int32_t id) {
  {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    std::erase_if(shard.windows, [id](const OpenWindow& w) { return w.id == id; });
  }
  // A window closes on its own thread, which knows it closed without asking its part again;
  // the last one frees the list.
  if (t_opened != nullptr) {
    const auto found = std::find(t_opened->rbegin(), t_opened->rend(), id);
    if (found != t_opened->rend()) t_opened->erase(std::next(found).base());
  }
  DropClosedFromTop();
}

std::shared_ptr<EventQueue> FindOpenWindow(std::int32_t id) {
  Shard& shard = ShardOf(id);
  std::lock_guard lock(shard.mutex);
  const auto found = std::find_if(shard.windows.begin(), shard.windows.end(),
                                  [id](const OpenWindow& w) { return w.id == id; });
  return found == shard.windows.end() ? nullptr : found->queue;
}

// The window this thread opened last that is still open; asked only when a message box comes
// up. Window numbers are never reused, so a number found open is that window.
std::int32_t OpenWindowOfThisThread() {
  DropClosedFromTop();
  return t_opened == nullptr ? 0 : t_opened->back();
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
