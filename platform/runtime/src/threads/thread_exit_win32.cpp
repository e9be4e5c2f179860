// The calling thread's state on Windows: made on first use and destroyed by a fiber-local
// storage callback, which Windows runs at the thread's exit before it tells the DLLs; a thread
// Start made tells its end from there. A
// thread_local with a destructor would not do: mingw's thread-local storage may be freed
// before such a destructor runs.
#include <windows.h>

#include "thread_start.h"
#include "thread_state.h"

namespace qx::runtime::detail {
namespace {

// Trivially destructible, so safe to read at any point of the thread's exit.
thread_local ThreadState* t_state = nullptr;
thread_local bool t_ended = false;

void WINAPI EndThread(void* state) {
  if (state == nullptr) return;
  delete static_cast<ThreadState*>(state);  // may still reach Current(): t_state stays
  t_state = nullptr;
  t_ended = true;
  CountEnded();  // the runtime's last work on a thread Start made
}

// The callback is this library's code, run at every thread's exit: once it is set, the
// library stays loaded with the process, even after the last FreeLibrary of the module that
// brought it in (a caller of Qxdrm.dll that links none of the platform).
DWORD Slot() {
  static const DWORD slot = [] {
    KeepLoaded(reinterpret_cast<const void*>(&EndThread));
    return FlsAlloc(&EndThread);
  }();
  return slot;
}

}  // namespace

void KeepLoaded(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     static_cast<LPCWSTR>(address), &module);
}

ThreadState* ThreadState::Current() {
  if (t_ended) return nullptr;
  if (t_state == nullptr) {
    t_state = new ThreadState;
    if (Slot() != FLS_OUT_OF_INDEXES) FlsSetValue(Slot(), t_state);
  }
  return t_state;
}

}  // namespace qx::runtime::detail
