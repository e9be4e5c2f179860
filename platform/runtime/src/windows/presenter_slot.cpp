#include "presenter_slot.h"

#include "default_front_end.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace qx::runtime {
namespace {

// No lock on the way to the presenter: every window of every thread publishes through here.
// A use counts itself in before it reads the presenter, so a replacement that stored the new
// presenter and then sees no use in flight knows that no call of the old one is left. The
// count is split into lines of their own, each thread counting on one, so that windows on
// different threads do not pass one line between them twice per publish.
constexpr std::size_t kStripes = 32;

struct alignas(64) Stripe {
  std::atomic<int> in_use{0};
};

struct Slot {
  alignas(64) std::atomic<Presenter*> presenter{nullptr};
  std::atomic<bool> waiting{false};  // a replacement waits for uses to end: wake it
  // Moved on by each use that ends while a replacement waits; what the replacement sleeps on.
  alignas(64) std::atomic<unsigned> released{0};
  std::mutex replacing;  // one replacement at a time
  std::array<Stripe, kStripes> stripes;
  std::atomic<std::size_t> next_stripe{0};
};

Slot& TheSlot() {
  static Slot* slot = new Slot;  // outlives every static that might publish
  return *slot;
}

// What this thread keeps, together so that a use looks it up once.
struct Here {
  // Uses held by this thread: a presenter that replaces itself from inside one of its own
  // calls must not wait for that call.
  int held = 0;
  Stripe* stripe = nullptr;
};
thread_local constinit Here t_here;

Stripe& StripeOfThisThread(Slot& slot, Here& here) {
  if (here.stripe == nullptr) {
    here.stripe = &slot.stripes[slot.next_stripe.fetch_add(1, std::memory_order_relaxed) % kStripes];
  }
  return *here.stripe;
}

void Release(Slot& slot, Stripe& stripe) {
  stripe.in_use.fetch_sub(1, std::memory_order_seq_cst);
  if (slot.waiting.load(std::memory_order_seq_cst)) {
    slot.released.fetch_add(1, std::memory_order_seq_cst);
    slot.released.notify_all();
  }
}

int InUse(const Slot& slot) {
  int in_use = 0;
  for (const Stripe& stripe : slot.stripes) in_use += stripe.in_use.load(std::memory_order_seq_cst);
  return in_use;
}

}  // namespace

PresenterUse::PresenterUse() {
  Slot& slot = TheSlot();
  if (slot.presenter.load(std::memory_order_acquire) == nullptr) return;
  Here& here = t_here;
  Stripe& stripe = StripeOfThisThread(slot, here);
  stripe.in_use.fetch_add(1, std::memory_order_seq_cst);
  Presenter* presenter = slot.presenter.load(std::memory_order_seq_cst);
  if (presenter == nullptr) {
    Release(slot, stripe);
    return;
  }
  presenter_ = presenter;
  ++here.held;
}

PresenterUse::~PresenterUse() {
  if (presenter_ == nullptr) return;
  Slot& slot = TheSlot();
  Here& here = t_here;
  --here.held;
  Release(slot, *here.stripe);
}

void SetPresenter(Presenter* presenter) {
  detail::FrontEndChosen();
  Slot& slot = TheSlot();
  std::lock_guard lock(slot.replacing);
  slot.presenter.store(presenter, std::memory_order_seq_cst);
  slot.waiting.store(true, std::memory_order_seq_cst);
  // The stripes are read one after another: a use that ends between two reads moves
  // `released` on, so the replacement reads them all again instead of sleeping.
  for (;;) {
    const unsigned released = slot.released.load(std::memory_order_seq_cst);
    if (InUse(slot) == t_here.held) break;
    slot.released.wait(released, std::memory_order_seq_cst);
  }
  slot.waiting.store(false, std::memory_order_seq_cst);
}

}  // namespace qx::runtime
