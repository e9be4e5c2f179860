#include "presenter_slot.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qx::runtime {
namespace {

struct Slot {
  std::mutex mutex;
  std::condition_variable released;
  Presenter* presenter = nullptr;
  int in_use = 0;
  std::atomic<bool> set{false};
};

Slot& TheSlot() {
  static Slot* slot = new Slot;  // outlives every static that might publish
  return *slot;
}

// Uses held by this thread: a presenter that replaces itself from inside one of its own calls
// must not wait for that call.
thread_local int held_here = 0;

}  // namespace

PresenterUse::PresenterUse() {
  Slot& slot = TheSlot();
  if (!slot.set.load(std::memory_order_acquire)) return;
  std::lock_guard lock(slot.mutex);
  if (slot.presenter == nullptr) return;
  presenter_ = slot.presenter;
  ++slot.in_use;
  ++held_here;
}

PresenterUse::~PresenterUse() {
  if (presenter_ == nullptr) return;
  Slot& slot = TheSlot();
  {
    std::lock_guard lock(slot.mutex);
    --slot.in_use;
    --held_here;
  }
  slot.released.notify_all();
}

void SetPresenter(Presenter* presenter) {
  Slot& slot = TheSlot();
  std::unique_lock lock(slot.mutex);
  slot.presenter = presenter;
  slot.set.store(presenter != nullptr, std::memory_order_release);
  slot.released.wait(lock, [&slot] { return slot.in_use == held_here; });
}

}  // namespace qx::runtime
