// The calling thread's state lives in a thread_local, whose destructor runs at the thread's
// exit.
#include "thread_state.h"

namespace qx::runtime::detail {
namespace {

// Trivially destructible, so still readable after the state itself is gone.
thread_local bool t_ended = false;

// Destroyed after the state: marks the thread's end once the state has handled it.
struct EndMark {
  ~EndMark() { t_ended = true; }
};
struct Holder {
  EndMark mark;
  ThreadState state;
};

}  // namespace

ThreadState* ThreadState::Current() {
  if (t_ended) return nullptr;
  thread_local Holder holder;
  return &holder.state;
}

}  // namespace qx::runtime::detail
