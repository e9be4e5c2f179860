#include "event_queue.h"

#include <utility>

namespace qx::runtime {

bool EventQueue::Open() {
  std::lock_guard lock(mutex_);
  if (open_) return false;
  items_.clear();
  open_ = true;
  return true;
}

bool EventQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    open_ = false;
    items_.clear();
  }
  arrived_.notify_all();
  return true;
}

bool EventQueue::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool EventQueue::Push(QueueItem item) {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    items_.push_back(std::move(item));
  }
  arrived_.notify_one();
  return true;
}

std::optional<QueueItem> EventQueue::Wait() {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] { return !open_ || !items_.empty(); });
  if (!open_) return std::nullopt;
  QueueItem item = std::move(items_.front());
  items_.pop_front();
  return item;
}

}  // namespace qx::runtime
