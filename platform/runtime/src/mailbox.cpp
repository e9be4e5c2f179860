// A mailbox of notifications for each thread number.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "core_journal.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"

namespace qx::runtime {
namespace {

// Notifications are posted without a lock: each is pushed onto the box's list of posted ones
// with one compare-and-swap, so that the many menus that notify one thread (every menu tells
// thread 1 as it opens) do not queue for a lock. The box's owner takes the posted ones over, in
// the order they were posted, under the box's lock, which only the owner and a poster that
// must wake it take.
struct Posted {
  Notification notification;
  Posted* next;  // the one posted before it
};

struct Mailbox {
  ~Mailbox() { FreePosted(posted.exchange(nullptr)); }

  static void FreePosted(Posted* newest) {
    while (newest != nullptr) delete std::exchange(newest, newest->next);
  }

  alignas(64) std::atomic<Posted*> posted{nullptr};  // newest first
  std::atomic<bool> sleeping{false};  // the owner waits: a poster must wake it
  alignas(64) std::mutex mutex;
  std::deque<Notification> waiting;  // taken over from `posted`, oldest first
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

// Called with the box's lock held: what was posted since joins the waiting ones, in order.
void TakeOverPosted(Mailbox& box) {
  Posted* newest = box.posted.exchange(nullptr, std::memory_order_seq_cst);
  if (newest == nullptr) return;
  const auto end = box.waiting.size();
  for (Posted* p = newest; p != nullptr; p = p->next) box.waiting.push_back(p->notification);
  std::reverse(box.waiting.begin() + static_cast<std::ptrdiff_t>(end), box.waiting.end());
  Mailbox::FreePosted(newest);
}

// Called with the box's lock held.
std::optional<Notification> TakeFrom(Mailbox& box) {
  TakeOverPosted(box);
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
  auto* posted = new Posted{notification, box.posted.load(std::memory_order_relaxed)};
  while (!box.posted.compare_exchange_weak(posted->next, posted, std::memory_order_seq_cst,
                                           std::memory_order_relaxed)) {
  }
  // The owner says it sleeps before it looks at the posted ones for the last time: either it
  // sees this one, or this sees it asleep. The lock makes sure it is waiting, not about to.
  if (box.sleeping.load(std::memory_order_seq_cst)) {
    { std::lock_guard lock(box.mutex); }
    box.arrived.notify_all();
  }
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
  const auto arrived = [&] {
    TakeOverPosted(box);
    return !box.waiting.empty();
  };
  if (!arrived()) {
    box.sleeping.store(true, std::memory_order_seq_cst);
    box.arrived.wait_for(lock, timeout, arrived);
    box.sleeping.store(false, std::memory_order_relaxed);
  }
  return TakeFrom(box);
}

}  // namespace qx::runtime
