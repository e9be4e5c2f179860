// The calling thread's state lives in a thread_local, whose destructor runs at the thread's
// exit.
#include <dlfcn.h>

#include "thread_state.h"

namespace qx::runtime::detail {

// The handle is never closed: the library stays with the process.
void KeepLoaded(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return;
  dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

namespace {

// Where the thread's state is, and whether its end has been handled. Trivially destructible,
// so still readable after the state itself is gone; the one thread_local a call looks up once
// the state is made.
struct Here {
  ThreadState* state;
  bool ended;
};
thread_local constinit Here t_here{nullptr, false};

// Destroyed after the state: marks the thread's end once the state has handled it.
struct EndMark {
  ~EndMark() { t_here = {nullptr, true}; }
};
struct Holder {
  EndMark mark;
  ThreadState state;
};

}  // namespace

ThreadState* ThreadState::Current() {
  if (t_here.state != nullptr) return t_here.state;
  if (t_here.ended) return nullptr;
  thread_local Holder holder;
  t_here.state = &holder.state;
  return t_here.state;
}

}  // namespace qx::runtime::detail
