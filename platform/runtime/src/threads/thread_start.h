// What starting procedures on threads of their own shares between the systems: the launch a
// new thread runs, thread numbers, and waiting for the started threads. Each system's threads
// file makes, holds, releases and joins the threads themselves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "qx/runtime/threads.h"

namespace qx::runtime::detail {

struct Launch {
  std::string name;  // the procedure's exported name, for the front end
  Procedure procedure = nullptr;
  TextProcedure text_procedure = nullptr;
  std::string parameter;  // the caller's text may be gone before the thread reads it
  std::int32_t number = 0;
};

// Runs the launched procedure on its new thread, with the thread's areas around it and the
// front end told of its start and end. The thread has its number already.
void RunLaunch(const Launch& launch);

// The calling thread takes the number Start gave it.
void TakeThreadNumber(std::int32_t number);

// Each system's own.
bool IsMainThread();
// The number Start gave the calling thread before it ran, taken once; 0 when there is none.
std::int32_t GivenThreadNumber();
// The exported name of a procedure, or its address when it has none.
std::string ProcedureName(void* address);
// Makes a thread that runs `launch`, taking it over, once `release` is called, and keeps it
// among the started threads; or returns why it cannot, in the system's words.
std::optional<std::string> MakeThread(std::unique_ptr<Launch>& launch, std::uint32_t stack_size,
                                      std::function<void()>& release);

// Waits for every thread in `threads` but the caller's own, those started meanwhile too. A
// started thread that asks cannot wait for itself; it stays in the list. `wait` tells whether
// the thread ended in time: when one did not, it and the rest go back on the list and the
// answer is false.
template <class Handle, class IsCaller, class Wait>
bool JoinAll(std::mutex& mutex, std::vector<Handle>& threads, IsCaller is_caller, Wait wait) {
  std::optional<Handle> caller;
  bool all = true;
  for (;;) {
    std::vector<Handle> batch;
    {
      std::lock_guard lock(mutex);
      batch.swap(threads);
    }
    const auto caller_at = std::find_if(batch.begin(), batch.end(), is_caller);
    if (caller_at != batch.end()) {
      caller = *caller_at;
      batch.erase(caller_at);
    }
    if (batch.empty()) break;
    const auto left = std::find_if_not(batch.begin(), batch.end(), wait);
    if (left != batch.end()) {
      std::lock_guard lock(mutex);
      threads.insert(threads.end(), left, batch.end());
      all = false;
      break;
    }
  }
  if (caller) {
    std::lock_guard lock(mutex);
    threads.push_back(*caller);
  }
  return all;
}

}  // namespace qx::runtime::detail
