#include "window_registry.h"

#include "qx/runtime/window.h"

#include <algorithm>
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
};

struct Registry {
  std::mutex mutex;
  std::vector<OpenWindow> windows;  // in the order they were opened; a process has few
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that might close a window
  return *registry;
}

}  // namespace

void RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.windows.push_back({id, std::move(queue), std::this_thread::get_id()});
}

void UnregisterOpenWindow(std::int32_t id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.windows, [id](const OpenWindow& w) { return w.id == id; });
}

std::shared_ptr<EventQueue> FindOpenWindow(std::int32_t id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  const auto found =
      std::find_if(r.windows.begin(), r.windows.end(), [id](const OpenWindow& w) { return w.id == id; });
  return found == r.windows.end() ? nullptr : found->queue;
}

std::int32_t OpenWindowOfThisThread() {
  Registry& r = TheRegistry();
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard lock(r.mutex);
  const auto found = std::find_if(r.windows.rbegin(), r.windows.rend(),
                                  [self](const OpenWindow& w) { return w.owner == self; });
  return found == r.windows.rend() ? 0 : found->id;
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
