#include "event_queue.h"

#include <algorithm>
#include <utility>

namespace qx::runtime {

// Nobody waits on a closed queue (Wait returns at once), so there is nobody to wake.
bool EventQueue::Open(QueueItem first) {
  std::lock_guard lock(mutex_);
  if (open_.load(std::memory_order_relaxed)) return false;
  Clear();
  held_.store(false, std::memory_order_relaxed);
  first_[first_end_++] = std::move(first);
  open_.store(true, std::memory_order_release);
  return true;
}

bool EventQueue::Close() {
  // Opened and closed only by whoever holds the window, never by two threads at once: closed
  // stays closed without the lock (a window closed by its loop is closed again as it is freed).
  if (!open_.load(std::memory_order_relaxed)) return false;
  {
    std::lock_guard lock(mutex_);
    open_.store(false, std::memory_order_release);
    Clear();
  }
  arrived_.notify_all();
  return true;
}

bool EventQueue::IsOpen() const { return open_.load(std::memory_order_acquire); }

bool EventQueue::Push(QueueItem item) {
  {
    std::lock_guard lock(mutex_);
    if (!open_.load(std::memory_order_relaxed)) return false;
    Append(std::move(item));
  }
  arrived_.notify_one();
  return true;
}

std::uint64_t EventQueue::PushInput(Input input) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    if (!open_.load(std::memory_order_relaxed)) return 0;
    if (held_.load(std::memory_order_acquire) && input.kind != Input::Kind::kResize) return 0;
    number = ++inputs_;
    input.number = number;
    Append(std::move(input));
  }
  arrived_.notify_one();
  return number;
}

std::uint64_t EventQueue::PushEvent(PostedEvent event) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    if (!open_.load(std::memory_order_relaxed)) return 0;
    number = ++inputs_;
    event.number = number;
    Append(event);
  }
  arrived_.notify_one();
  return number;
}

std::uint64_t EventQueue::SetHeld(bool held) {
  std::lock_guard lock(mutex_);
  held_.store(held, std::memory_order_release);
  if (!held) return 0;
  std::uint64_t dropped = 0;
  std::vector<QueueItem> kept;
  const auto sort = [&](QueueItem& item) {
    const auto* input = std::get_if<Input>(&item);
    if (input != nullptr && input->kind != Input::Kind::kResize) {
      dropped = std::max(dropped, input->number);
    } else {
      kept.push_back(std::move(item));
    }
  };
  for (std::size_t i = first_next_; i < first_end_; ++i) sort(first_[i]);
  for (std::size_t i = more_next_; i < more_.size(); ++i) sort(more_[i]);
  if (dropped == 0) return 0;
  Clear();
  for (QueueItem& item : kept) Append(std::move(item));
  return dropped;
}

std::optional<QueueItem> EventQueue::Wait() {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] {
    return !open_.load(std::memory_order_relaxed) || first_next_ < first_end_ ||
           more_next_ < more_.size();
  });
  if (!open_.load(std::memory_order_relaxed)) return std::nullopt;
  if (first_next_ < first_end_) {
    QueueItem item = std::move(first_[first_next_++]);
    if (first_next_ == first_end_ && more_.empty()) first_next_ = first_end_ = 0;
    return item;
  }
  QueueItem item = std::move(more_[more_next_++]);
  if (more_next_ == more_.size()) {
    more_.clear();
    more_next_ = 0;
    first_next_ = first_end_ = 0;  // all of `first_` was taken before
  } else if (more_next_ >= 64 && more_next_ * 2 >= more_.size()) {
    // A poster that keeps ahead of the window: what was taken goes, so the queue stays its
    // length and no longer.
    more_.erase(more_.begin(), more_.begin() + static_cast<std::ptrdiff_t>(more_next_));
    more_next_ = 0;
  }
  return item;
}

void EventQueue::Append(QueueItem item) {
  if (more_.empty() && first_end_ < kFirst) {
    first_[first_end_++] = std::move(item);
  } else {
    more_.push_back(std::move(item));
  }
}

void EventQueue::Clear() {
  for (std::size_t i = first_next_; i < first_end_; ++i) first_[i] = QueueItem();
  first_next_ = first_end_ = 0;
  more_.clear();
  more_next_ = 0;
}

}  // namespace qx::runtime
