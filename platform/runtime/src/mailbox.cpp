// A mailbox of notifications for each thread number.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "core_journal.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"

namespace qx::runtime {
namespace {

// Each box has its own lock, so posting to one thread never waits on posting to another.
struct Mailbox {
  std::mutex mutex;
  std::deque<Notification> waiting;
  std::condition_variable arrived;
};

struct PostOffice {
  // Thread 1's mailbox exists from the start: the menu notifies it before it ever reads, and
  // every menu does so as it opens, so it is reached without looking it up.
  PostOffice() : first(boxes.emplace(1, std::make_unique<Mailbox>()).first->second.get()) {}

  // Guards only the map; a box, once made, stays for the life of the process.
  std::shared_mutex mutex;
  std::unordered_map<std::int32_t, std::unique_ptr<Mailbox>> boxes;
  Mailbox* const first;

  Mailbox* Find(std::int32_t thread) {
    if (thread == 1) return first;
    std::shared_lock lock(mutex);
    auto found = boxes.find(thread);
    return found == boxes.end() ? nullptr : found->second.get();
  }

  Mailbox& BoxOf(std::int32_t thread) {
    if (Mailbox* box = Find(thread)) return *box;
    std::lock_guard lock(mutex);
    std::unique_ptr<Mailbox>& box = boxes[thread];
    if (box == nullptr) box = std::make_unique<Mailbox>();
    return *box;
  }
};

PostOffice& ThePostOffice() {
  static PostOffice* office = new PostOffice;  // threads may still notify during exit
  return *office;
}

// Called with the box's lock held.
std::optional<Notification> TakeFrom(Mailbox& box) {
  if (box.waiting.empty()) return std::nullopt;
  Notification first = box.waiting.front();
  box.waiting.pop_front();
  return first;
}

}  // namespace

void Notify(std::int32_t thread, std::uint32_t code, std::int32_t parameter) {
  // Every menu notifies thread 1 as it opens: no line is made for a journal that is off.
  if (journal::Enabled()) {
    journal::Record("notify thread=" + std::to_string(thread) + " code=" + std::to_string(code) +
                    " parameter=" + std::to_string(parameter));
  }
  if (thread < 1) {
    detail::RecordError("notify: there is no thread " + std::to_string(thread) +
                        "; the notification is dropped");
    return;
  }
  const Notification notification{code, ThreadNumber(), parameter};
  Mailbox& box = ThePostOffice().BoxOf(thread);
  std::lock_guard lock(box.mutex);
  box.waiting.push_back(notification);
  box.arrived.notify_all();
}

std::optional<Notification> TakeNotification() {
  const std::int32_t self = ThreadNumber();
  Mailbox* box = ThePostOffice().Find(self);
  if (box == nullptr) return std::nullopt;
  std::lock_guard lock(box->mutex);
  return TakeFrom(*box);
}

std::optional<Notification> WaitNotification(std::chrono::milliseconds timeout) {
  // A wait "for ever" must not overflow the clock's deadline into the past.
  constexpr std::chrono::milliseconds kLongest = std::chrono::hours(24 * 365);
  timeout = std::min(timeout, kLongest);
  const std::int32_t self = ThreadNumber();
  Mailbox& box = ThePostOffice().BoxOf(self);
  std::unique_lock lock(box.mutex);
  box.arrived.wait_for(lock, timeout, [&] { return !box.waiting.empty(); });
  return TakeFrom(box);
}

}  // namespace qx::runtime
