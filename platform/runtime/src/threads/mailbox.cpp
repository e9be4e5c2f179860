// A mailbox of notifications for each thread number.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "journal/core_journal.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/module.h"
#include "qx/runtime/threads.h"
#include "thread_state.h"

namespace qx::runtime {
namespace {

// Notifications are posted without a lock, without an allocation and, mostly, without writing
// a line that another sender writes: every menu tells thread 1 as it opens, from threads of
// its own. Each sender keeps a lane of its own to each box it posts to: a ring it alone writes
// and the box's owner alone empties. The owner takes over what the lanes hold, under the box's
// lock, in the order the notifications were posted (by the steady clock, one for every
// thread; each sender's own always in the order it posted them). A full ring spills into a
// list of the lane's own; a sender with no lane (its thread's end handled, or holding as many
// as it keeps) posts on a list the box keeps for such senders.
struct Stamped {
  Notification notification;
  std::uint32_t seq = 0;  // its place among its lane's, counted by the lane's sender
  std::uint64_t when = 0;
};

struct Posted {
  Stamped stamped;
  Posted* next;  // the one posted before it on the same list
};

void FreePosted(Posted* newest) {
  while (newest != nullptr) delete std::exchange(newest, newest->next);
}

struct Lane {
  // What a menu thread posts in about a quarter of a millisecond (a menu every 2 µs), more than
  // a busy host's thread 1 lets pass between two readings: what does not fit is allocated by
  // the sender and freed by the owner, in each other's heaps, which slows both.
  static constexpr std::uint32_t kRing = 128;

  Lane() = default;
  Lane(const Lane&) = delete;
  Lane& operator=(const Lane&) = delete;
  ~Lane() { FreePosted(overflow.exchange(nullptr)); }

  // By the lane's one sender. Once the ring was full, what follows goes to the list too until
  // the owner has taken the list.
  void Post(Stamped stamped) {
    stamped.seq = next_seq++;
    const std::uint32_t at = tail.load(std::memory_order_relaxed);
    // The owner's place is read again only when the one last read says the ring is full: it
    // lies on the owner's line, which this sender would otherwise fetch after every taking.
    if (at - head_seen >= kRing) head_seen = head.load(std::memory_order_acquire);
    // Only this sender adds to the lane's list, so the list can hold any only once it spilled;
    // only then is the owner's line read to learn whether the owner has taken it.
    if (spilled && overflow.load(std::memory_order_acquire) == nullptr) spilled = false;
    if (!spilled && at - head_seen < kRing) {
      ring[at % kRing] = stamped;
      tail.store(at + 1, std::memory_order_seq_cst);
      return;
    }
    spilled = true;
    PostShared(stamped);
  }
  // By any number of senders at once.
  void PostShared(const Stamped& stamped) {
    auto* posted = new Posted{stamped, overflow.load(std::memory_order_relaxed)};
    while (!overflow.compare_exchange_weak(posted->next, posted, std::memory_order_seq_cst,
                                           std::memory_order_relaxed)) {
    }
  }
  // By the box's owner: what was posted since, in the order posted. The list first, then
  // the ring: what either still holds afterwards was posted after all that was taken (a post
  // goes to the ring only while the list is empty). The ring may hold ones posted before the
  // list's and after it was taken: their counts put them in order.
  void TakeInto(std::vector<Stamped>& taken, bool counted) {
    const std::size_t start = taken.size();
    if (overflow.load(std::memory_order_seq_cst) != nullptr) {
      Posted* newest = overflow.exchange(nullptr, std::memory_order_seq_cst);
      for (Posted* p = newest; p != nullptr; p = p->next) taken.push_back(p->stamped);
      std::reverse(taken.begin() + static_cast<std::ptrdiff_t>(start), taken.end());
      FreePosted(newest);
    }
    const std::uint32_t from = head.load(std::memory_order_relaxed);
    const std::uint32_t to = tail.load(std::memory_order_seq_cst);
    for (std::uint32_t at = from; at != to; ++at) taken.push_back(ring[at % kRing]);
    if (to != from) head.store(to, std::memory_order_release);
    if (!counted) return;  // the shared lane's list is in the order posted as it is
    // The counts taken so far run without a gap, so the oldest here is `next_taken`.
    std::sort(taken.begin() + static_cast<std::ptrdiff_t>(start), taken.end(),
              [first = next_taken](const Stamped& a, const Stamped& b) {
                return a.seq - first < b.seq - first;  // counts wrap round
              });
    next_taken += static_cast<std::uint32_t>(taken.size() - start);
  }

  // The owner reads `tail` at every taking: the ring starts on a line of its own, so that
  // reading it does not take the first slots' line from the sender as well.
  alignas(64) std::atomic<std::uint32_t> tail{0};  // the sender's
  std::uint32_t next_seq = 0;                      // the sender's
  std::uint32_t head_seen = 0;                     // the sender's: `head` as last read
  bool spilled = false;  // the sender's: it has posted to the list since the ring was full
  alignas(64) std::array<Stamped, kRing> ring{};
  alignas(64) std::atomic<std::uint32_t> head{0};  // the owner's
  std::uint32_t next_taken = 0;                    // the owner's: the next count to take
  std::atomic<Posted*> overflow{nullptr};          // newest first

  // Under the box's lanes_mutex.
  bool held = false;     // a sender posts on it
  bool watched = false;  // in the box's `watched`
};

struct Mailbox {
  // Lanes are added, never removed: a lane whose sender ended goes to the next sender. The
  // owner looks only at the watched ones: those a sender holds, and one whose sender ended
  // until the owner has taken what it left. A host that once ran a thousand menus at once
  // keeps a thousand lanes, and thread 1 looks at its box all the time.
  std::mutex lanes_mutex;
  std::deque<Lane> lanes;
  std::vector<Lane*> spare_lanes;
  std::vector<Lane*> watched;

  // For senders with no lane of their own: only its shared list is used.
  Lane homeless;

  alignas(64) std::atomic<bool> sleeping{false};  // the owner waits: a poster must wake it
  std::atomic<bool> wakes{false};                 // the owner has a wake-up of its own
  alignas(64) std::mutex mutex;
  std::deque<Notification> waiting;  // taken over from the lanes, oldest first
  std::condition_variable arrived;
  std::function<void()> wake;  // under `mutex`: the owner's own wake-up
};

struct alignas(64) PostOffice {
  // Thread 1's mailbox exists from the start: the menu notifies it before it ever reads, and
  // every menu does so as it opens, so it is reached without looking it up.
  PostOffice() : first(boxes.emplace(1, std::make_unique<Mailbox>()).first->second.get()) {}

  // Guards only the map; a box, once made, stays for the life of the process.
  std::shared_mutex mutex;
  std::unordered_map<std::int32_t, std::unique_ptr<Mailbox>> boxes;
  // Read by every notification: on a line of its own, not beside what thread 1 allocates.
  alignas(64) Mailbox* const first;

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

// The lanes this thread posts on, by box. Trivially destroyed (under mingw a thread_local
// with a destructor may run after the thread's storage has gone); the thread's end hands its
// lanes on through kLanesHeld.
struct HeldLane {
  Mailbox* box;
  Lane* lane;
};
struct LanesHeld {
  static constexpr std::size_t kFew = 4;  // a thread posts to thread 1, and to one or two more
  std::array<HeldLane, kFew> held{};
  std::size_t count = 0;
};
thread_local constinit LanesHeld t_lanes{};

const ThreadVariable kLanesHeld = {
    sizeof(bool), alignof(bool), [](void* instance, const void*) { new (instance) bool(true); },
    [](void*) {
      for (std::size_t i = 0; i < t_lanes.count; ++i) {
        const HeldLane& h = t_lanes.held[i];
        std::lock_guard lock(h.box->lanes_mutex);
        h.lane->held = false;
        h.box->spare_lanes.push_back(h.lane);
      }
      t_lanes.count = 0;
    },
    nullptr};

// This thread's own lane to `box`; nullptr when it has none and can have none (its end has
// been handled, or it holds as many as it keeps).
Lane* LaneTo(Mailbox& box) {
  for (std::size_t i = 0; i < t_lanes.count; ++i) {
    if (t_lanes.held[i].box == &box) return t_lanes.held[i].lane;
  }
  detail::ThreadState* thread = detail::ThreadState::Current();
  if (thread == nullptr || t_lanes.count == LanesHeld::kFew) return nullptr;
  Lane* lane = nullptr;
  {
    std::lock_guard lock(box.lanes_mutex);
    if (!box.spare_lanes.empty()) {
      lane = box.spare_lanes.back();
      box.spare_lanes.pop_back();
    } else {
      lane = &box.lanes.emplace_back();
    }
    lane->held = true;
    if (!lane->watched) {
      lane->watched = true;
      box.watched.push_back(lane);
    }
  }
  t_lanes.held[t_lanes.count++] = {&box, lane};
  thread->InstanceOf(kLanesHeld);
  return lane;
}

std::uint64_t Now() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Called with the box's lock held: what was posted since joins the waiting ones, in order.
// Each lane's stay in the order posted; the lanes are merged by when each was posted.
void TakeOverPosted(Mailbox& box) {
  std::vector<Stamped> taken;
  std::vector<std::size_t> starts;  // where each lane's run begins in `taken`
  const auto take = [&](Lane& lane, bool counted) {
    const std::size_t start = taken.size();
    lane.TakeInto(taken, counted);
    if (taken.size() != start) starts.push_back(start);
  };
  {
    // Senders add lanes, and hand them on as they end, under this lock.
    std::lock_guard lock(box.lanes_mutex);
    for (Lane* lane : box.watched) take(*lane, true);
    // A lane nobody holds has nothing more to come once taken.
    std::erase_if(box.watched, [](Lane* lane) {
      if (lane->held) return false;
      lane->watched = false;
      return true;
    });
  }
  take(box.homeless, false);
  std::vector<std::size_t> next = starts;  // each run's next, up to the following run's start
  const auto end_of = [&](std::size_t run) {
    return run + 1 < starts.size() ? starts[run + 1] : taken.size();
  };
  for (std::size_t left = taken.size(); left > 0; --left) {
    std::size_t best = starts.size();
    for (std::size_t run = 0; run < starts.size(); ++run) {
      if (next[run] == end_of(run)) continue;
      if (best == starts.size() || taken[next[run]].when < taken[next[best]].when) best = run;
    }
    box.waiting.push_back(taken[next[best]++].notification);
  }
}

// Called with the box's lock held.
std::optional<Notification> TakeFrom(Mailbox& box) {
  // The lanes are looked at only once the ones taken over are all read: what they hold was
  // posted later, and looking fetches every sender's lines from its core.
  if (box.waiting.empty()) TakeOverPosted(box);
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
  Lane* lane = LaneTo(box);
  if (lane != nullptr) {
    lane->Post({notification, 0, Now()});
  } else {
    box.homeless.PostShared({notification, 0, Now()});
  }
  // The owner says it sleeps before it looks at the posted ones for the last time: either it
  // sees this one, or this sees it asleep. The lock makes sure it is waiting, not about to.
  if (box.sleeping.load(std::memory_order_seq_cst)) {
    { std::lock_guard lock(box.mutex); }
    box.arrived.notify_all();
  }
  // Posted first, then the flag read: an owner that looks after its wake-up sees this one.
  if (box.wakes.load(std::memory_order_seq_cst)) {
    std::lock_guard lock(box.mutex);
    if (box.wake) box.wake();
  }
}

void WakeOnNotification(std::function<void()> arrived) {
  Mailbox& box = ThePostOffice().BoxOf(ThreadNumber());
  std::lock_guard lock(box.mutex);
  box.wakes.store(arrived != nullptr, std::memory_order_seq_cst);
  box.wake = std::move(arrived);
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
    if (box.waiting.empty()) TakeOverPosted(box);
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
