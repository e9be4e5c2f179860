#include "presenter_slot.h"

#include <atomic>
#include <mutex>

namespace qx::runtime {
namespace {

// No lock on the way to the presenter: every window of every thread publishes through here.
// A use counts itself in before it reads the presenter, so a replacement that stored the new
// presenter and then sees no use in flight knows that no call of the old one is left.
struct Slot {
  std::atomic<Presenter*> presenter{nullptr};
  std::atomic<int> in_use{0};
  std::atomic<bool> waiting{false};  // a replacement waits for uses to end: wake it
  std::mutex replacing;              // one replacement at a time
};

Slot& TheSlot() {
  static Slot* slot = new Slot;  // outlives every static that might publish
  return *slot;
}

// Uses held by this thread: a presenter that replaces itself from inside one of its own calls
// must not wait for that call.
thread_local int held_here = 0;

void Release(Slot& slot) {
  slot.in_use.fetch_sub(1, std::memory_order_seq_cst);
  if (slot.waiting.load(std::memory_order_seq_cst)) slot.in_use.notify_all();
}

}  // namespace

PresenterUse::PresenterUse() {
  Slot& slot = TheSlot();
  if (slot.presenter.load(std::memory_order_acquire) == nullptr) return;
  slot.in_use.fetch_add(1, std::memory_order_seq_cst);
  Presenter* presenter = slot.presenter.load(std::memory_order_seq_cst);
  if (presenter == nullptr) {
    Release(slot);
    return;
  }
  presenter_ = presenter;
  ++held_here;
}

PresenterUse::~PresenterUse() {
  if (presenter_ == nullptr) return;
  Slot& slot = TheSlot();
  --held_here;
  Release(slot);
}

void SetPresenter(Presenter* presenter) {
  Slot& slot = TheSlot();
  std::lock_guard lock(slot.replacing);
  slot.presenter.store(presenter, std::memory_order_seq_cst);
  slot.waiting.store(true, std::memory_order_seq_cst);
  for (int in_use = slot.in_use.load(std::memory_order_seq_cst); in_use != held_here;
       in_use = slot.in_use.load(std::memory_order_seq_cst)) {
    slot.in_use.wait(in_use, std::memory_order_seq_cst);
  }
  slot.waiting.store(false, std::memory_order_seq_cst);
}

}  // namespace qx::runtime
