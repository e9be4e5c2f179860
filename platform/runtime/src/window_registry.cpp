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
// The first few are held in the thread_local itself, which is trivially destroyed: a
// thread_local with a destructor crashes at the thread's exit under mingw, whose thread-local
// storage may be freed before such a destructor runs. The rest are made when a thread has that
// many open and freed once it has fewer, so nothing is left for the thread's exit.
class OpenedHere {
 public:
  bool Empty() const { return count_ == 0; }
  std::int32_t Last() const { return At(count_ - 1); }
  void Add(std::int32_t id) {
    if (count_ < kFew) {
      few_[count_] = id;
    } else {
      if (more_ == nullptr) more_ = new std::vector<std::int32_t>();
      more_->push_back(id);
    }
    ++count_;
  }
  void DropLast() {
    --count_;
    if (count_ < kFew) return;
    more_->pop_back();
    if (more_->empty()) {
      delete more_;
      more_ = nullptr;
    }
  }
  // The latest entry of `id`, if any, goes; those after it move down one.
  void Drop(std::int32_t id) {
    std::size_t index = count_;
    while (index > 0 && At(index - 1) != id) --index;
    if (index == 0) return;
    for (; index < count_; ++index) At(index - 1) = At(index);
    DropLast();
  }

 private:
  static constexpr std::size_t kFew = 8;
  std::int32_t& At(std::size_t index) {
    return index < kFew ? few_[index] : (*more_)[index - kFew];
  }
  std::int32_t At(std::size_t index) const {
    return index < kFew ? few_[index] : (*more_)[index - kFew];
  }

  std::array<std::int32_t, kFew> few_{};
  std::size_t count_ = 0;
  std::vector<std::int32_t>* more_ = nullptr;  // after `few_`, oldest first
};
thread_local constinit OpenedHere t_opened;

void DropClosedFromTop() {
  while (!t_opened.Empty() && !IsOpen(t_opened.Last())) t_opened.DropLast();
}

}  // namespace

void RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue) {
  {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    shard.windows.push_back({id, std::move(queue)});
  }
  DropClosedFromTop();
  t_opened.Add(id);
}

void UnregisterOpenWindow(std::int32_t id) {
  {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    std::erase_if(shard.windows, [id](const OpenWindow& w) { return w.id == id; });
  }
  // A window closes on its own thread, which knows it closed without asking its part again;
  // its entry goes from this thread's list.
  t_opened.Drop(id);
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
  return t_opened.Empty() ? 0 : t_opened.Last();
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
