// What starting procedures on threads of their own shares between the systems: the launch a
// new thread runs, thread numbers, and waiting for the started threads to end. Each system's
// threads file makes, holds and releases the threads themselves, and tells each one's end.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
// Makes a detached thread that runs `launch`, taking it over, once `release` is called, and
// counts it (CountStarted); or returns why it cannot, in the system's words.
std::optional<std::string> MakeThread(std::unique_ptr<Launch>& launch, std::uint32_t stack_size,
                                      std::function<void()>& release);

// Threads Start made are counted, not listed: each is detached when made and tells its own
// end, as the very last of the runtime's work on it (its areas and instances ended), so that a
// host that starts menus all day neither keeps their stacks nor pays for a list at each start.
// Counted before the thread runs.
void CountStarted();
// Called on a thread Start made, at that point of its end (again, or on any other thread, it
// does nothing); JoinStartedThreads may then return.
void CountEnded();
// Waits until no thread Start made runs but the caller, if it is one; false when the deadline
// passed first. The systems' JoinStartedThreads.
bool WaitForStarted(const std::optional<std::chrono::steady_clock::time_point>& deadline);

}  // namespace qx::runtime::detail
