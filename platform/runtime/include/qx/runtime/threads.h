// Threads with numbers, and a mailbox of notifications for each. The process's main thread is
// 1; every other thread gets the next number the first time it is started or seen. The main
// thread is the one whose thread id is the process id, so it is 1 whichever thread asks first.
// Numbers are never reused.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace qx::runtime {

// Procedures as sibling modules export them for starting on a thread of their own.
using Procedure = void (*)();
using TextProcedure = void (*)(const char* parameter);

// Requested stack sizes below this are raised to it: 25000 bytes is too little for a thread
// of ours (and for a sanitizer's).
inline constexpr std::uint32_t kSafeMinimumStack = 256 * 1024;

// Starts the procedure on a new thread and returns its number, or 0 when no thread could be
// started. Journalled with the procedure's exported name, the stack size asked for, the
// parameter and the number, before the new thread runs anything:
//   thread start procedure=PUDR:LIQCNV stack=25000 parameter=Qxdrm:TreeApp number=3
// (parameter "-" when there is none; the procedure's address when it has no exported name).
// The parameter is copied before Start returns, and the procedure sees it zero-terminated.
std::int32_t Start(Procedure procedure, std::uint32_t stack_size);
std::int32_t Start(TextProcedure procedure, std::uint32_t stack_size, std::string_view parameter);

// For tests of a system that has no thread to give: while set, every Start fails as a refused
// thread creation does (journalled, 0 returned, nothing run).
void FailThreadStartsForTesting(bool fail);

// The calling thread's number.
std::int32_t ThreadNumber();

struct Notification {
  std::uint32_t code = 0;
  std::int32_t sender = 0;  // the number of the notifying thread
  std::int32_t parameter = 0;
  friend bool operator==(const Notification&, const Notification&) = default;
};

// Queues a notification in a thread's mailbox and goes on without waiting. Journalled as
// "notify thread=1 code=2 parameter=5". A thread number below 1 drops it (journalled).
void Notify(std::int32_t thread, std::uint32_t code, std::int32_t parameter);
// The calling thread's next notification, if one is waiting.
std::optional<Notification> TakeNotification();
// Blocks until the calling thread has a notification, or the time runs out.
std::optional<Notification> WaitNotification(std::chrono::milliseconds timeout);
// For a thread that waits on something of its own (a front end's window messages, its
// wake-up) and must wake for a notification too: `arrived` runs on the notifying thread after
// each notification queued for the calling thread from now on, until called again with
// nothing, which returns once no call of the one before is running. `arrived` must not block
// nor notify.
void WakeOnNotification(std::function<void()> arrived);

// Waits for every thread that Start() started to end, including those started meanwhile. For a
// host's orderly shutdown and for tests. A started thread that calls it does not wait for
// itself.
void JoinStartedThreads();
// The same, giving up once `timeout` has passed: true when every one ended, else the others
// stay started. It makes no thread of its own, so it works even when no thread can start.
bool JoinStartedThreadsWithin(std::chrono::milliseconds timeout);

}  // namespace qx::runtime
