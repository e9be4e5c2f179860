// A window's queue of events and input: the one part of a window that other threads touch.
// Filled from any thread, emptied by the window's own thread, which blocks while it is empty.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "qx/runtime/presenter.h"

namespace qx::runtime {

// An event posted as it is, for a control (0: the window).
struct PostedEvent {
  std::int32_t event = 0;
  std::int32_t control = 0;
  std::uint64_t number = 0;  // from another thread: numbered with the input; 0 from the window's
};

// Input is turned into an event (or dropped) only when the window's thread takes it.
using QueueItem = std::variant<PostedEvent, Input>;

class EventQueue {
 public:
  // Starts taking items, with only `first` queued; false, and nothing queued, when it was
  // open already.
  bool Open(QueueItem first);
  // Drops what is queued and wakes the waiting thread; false when it was not open.
  bool Close();
  bool IsOpen() const;
  // False, and the item dropped, when the queue is not open.
  bool Push(QueueItem item);
  // Numbers the input and queues it; its number, or 0 and the input dropped when the queue is
  // not open or is held (a resize is queued while held: the room is the front end's).
  std::uint64_t PushInput(Input input);
  // Numbers an event from another thread as input is numbered and queues it, held or not;
  // its number, or 0 and the event dropped when the queue is not open.
  std::uint64_t PushEvent(PostedEvent event);
  // While held, input is refused, never queued for later: what was queued goes as the hold
  // starts (a resize stays). Returns the highest number of the input that went, 0 for none.
  std::uint64_t SetHeld(bool held);
  // Blocks until an item arrives; nullopt once the queue is closed.
  std::optional<QueueItem> Wait();

 private:
  void Clear();  // drops every item, under the lock
  void Append(QueueItem item);  // under the lock

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  // The event or two a window holds at a time sit in `first_`, with no allocation; more wait
  // in `more_` while any are there, so that they keep their order. Each is taken from its
  // `next` on and emptied once all are taken; `more_` drops the taken ones when they are half
  // of it.
  static constexpr std::size_t kFirst = 4;
  std::array<QueueItem, kFirst> first_;
  std::size_t first_next_ = 0;
  std::size_t first_end_ = 0;
  std::vector<QueueItem> more_;
  std::size_t more_next_ = 0;
  // Written under the lock, read without it: the window's own thread asks at every redisplay
  // and every event.
  std::atomic<bool> open_{false};
  std::atomic<bool> held_{false};
  std::uint64_t inputs_ = 0;  // numbered so far, under the lock; never reset, as a front end
                              // may still wait for a number given before the window reopened
};

}  // namespace qx::runtime
