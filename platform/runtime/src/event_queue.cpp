#include "event_queue.h"

#include <utility>

namespace qx::runtime {
namespace {
constexpr std::size_t kFirstRoom = 4;
}  // namespace

bool EventQueue::Open() {
  std::lock_guard lock(mutex_);
  if (open_.load(std::memory_order_relaxed)) return false;
  items_.clear();
  next_ = 0;
  open_.store(true, std::memory_order_release);
  return true;
}

bool EventQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    if (!open_.load(std::memory_order_relaxed)) return false;
    open_.store(false, std::memory_order_release);
    items_.clear();
    next_ = 0;
  }
  arrived_.notify_all();
  return true;
}

bool EventQueue::IsOpen() const { return open_.load(std::memory_order_acquire); }

bool EventQueue::Push(QueueItem item) {
  {
    std::lock_guard lock(mutex_);
    if (!open_.load(std::memory_order_relaxed)) return false;
    // Room for the event or two a window holds at once, made in one step rather than two.
    if (items_.capacity() == 0) items_.reserve(kFirstRoom);
    items_.push_back(std::move(item));
  }
  arrived_.notify_one();
  return true;
}

std::optional<QueueItem> EventQueue::Wait() {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] {
    return !open_.load(std::memory_order_relaxed) || next_ < items_.size();
  });
  if (!open_.load(std::memory_order_relaxed)) return std::nullopt;
  QueueItem item = std::move(items_[next_++]);
  if (next_ == items_.size()) {
    items_.clear();
    next_ = 0;
  } else if (next_ >= 64 && next_ * 2 >= items_.size()) {
    // A poster that keeps ahead of the window: what was taken goes, so the queue stays its
    // length and no longer.
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
  }
  return item;
}

}  // namespace qx::runtime
