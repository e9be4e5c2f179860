// Making, holding, releasing and joining the threads procedures start on: the Windows threads.
//
// A thread is made suspended and given its number before it runs, because the loader tells
// every DLL of the new thread (DllMain, thread attach) before the thread's own code starts,
// and a module's thread start must already see the thread's number.
#include <windows.h>
#include <process.h>

#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "journal/core_journal.h"
#include "modules/module_registry.h"
#include "qx/runtime/export_table_win32.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "thread_start.h"

namespace qx::runtime {
namespace {

// The process's main thread is the one that was made first, whichever thread asks.
DWORD FindMainThread() {
  const DWORD process = GetCurrentProcessId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  DWORD first = 0;
  ULONGLONG first_made = ~0ULL;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    FILETIME made{}, ended{}, kernel{}, user{};
    if (GetThreadTimes(thread, &made, &ended, &kernel, &user)) {
      const ULONGLONG when = (ULONGLONG{made.dwHighDateTime} << 32) | made.dwLowDateTime;
      if (when < first_made) {
        first_made = when;
        first = entry.th32ThreadID;
      }
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return first;
}

// Numbers given to threads Start() made, by thread id, until each thread has taken its own.
struct Numbered {
  std::mutex mutex;
  std::map<DWORD, std::int32_t> by_id;
};

Numbered& TheNumbered() {
  static Numbered* numbered = new Numbered;
  return *numbered;
}

// Threads started and not yet joined.
struct Started {
  std::mutex mutex;
  std::vector<HANDLE> threads;
};

Started& TheStarted() {
  static Started* started = new Started;
  return *started;
}

std::size_t StackFor(std::uint32_t asked) {
  return std::max(static_cast<std::size_t>(asked), static_cast<std::size_t>(kSafeMinimumStack));
}

unsigned __stdcall Run(void* argument) {
  std::unique_ptr<detail::Launch> launch(static_cast<detail::Launch*>(argument));
  ThreadNumber();  // takes the number Start gave it
  detail::RunLaunch(*launch);
  return 0;
}

// Closes the threads that have ended already, so that a host that starts many procedures does
// not keep their handles until shutdown. Called with the list's lock held.
void JoinEnded(std::vector<HANDLE>& threads) {
  std::erase_if(threads, [](HANDLE thread) {
    if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0) return false;
    CloseHandle(thread);
    return true;
  });
}

}  // namespace

namespace detail {

bool IsMainThread() {
  static const DWORD main_thread = FindMainThread();
  return GetCurrentThreadId() == main_thread;
}

std::int32_t GivenThreadNumber() {
  Numbered& numbered = TheNumbered();
  std::lock_guard lock(numbered.mutex);
  const auto given = numbered.by_id.find(GetCurrentThreadId());
  if (given == numbered.by_id.end()) return 0;
  const std::int32_t number = given->second;
  numbered.by_id.erase(given);
  return number;
}

std::string ProcedureName(void* address) {
  const void* procedure = win32::FollowImportJump(address);
  const char* name = win32::ExportedName(win32::ModuleOf(procedure), procedure);
  return name != nullptr ? std::string(name) : journal::Pointer(address);
}

std::optional<std::string> MakeThread(std::unique_ptr<Launch>& launch, std::uint32_t stack_size,
                                      std::function<void()>& release) {
  Launch* handed = launch.get();
  unsigned id = 0;
  const auto made = _beginthreadex(nullptr, static_cast<unsigned>(StackFor(stack_size)), &Run,
                                   handed, CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION,
                                   &id);
  if (made == 0) return std::generic_category().message(errno);
  HANDLE thread = reinterpret_cast<HANDLE>(made);
  launch.release();  // the thread owns it now
  {
    Started& started = TheStarted();
    std::lock_guard lock(started.mutex);
    JoinEnded(started.threads);
    started.threads.push_back(thread);
  }
  // The number goes where the thread looks for it, before the thread runs at all.
  release = [thread, id, handed] {
    {
      Numbered& numbered = TheNumbered();
      std::lock_guard lock(numbered.mutex);
      numbered.by_id[id] = handed->number;
    }
    ResumeThread(thread);
  };
  return std::nullopt;
}

}  // namespace detail

namespace {

bool JoinUntil(std::optional<std::chrono::steady_clock::time_point> deadline) {
  Started& started = TheStarted();
  const DWORD self = GetCurrentThreadId();
  return detail::JoinAll(
      started.mutex, started.threads, [&](HANDLE t) { return GetThreadId(t) == self; },
      [&](HANDLE t) {
        DWORD wait = INFINITE;
        if (deadline) {
          const auto left = std::chrono::ceil<std::chrono::milliseconds>(
              *deadline - std::chrono::steady_clock::now());
          wait = static_cast<DWORD>(std::clamp<std::int64_t>(left.count(), 0, INFINITE - 1));
        }
        if (WaitForSingleObject(t, wait) == WAIT_TIMEOUT) return false;
        CloseHandle(t);
        return true;
      });
}

}  // namespace

void JoinStartedThreads() { JoinUntil(std::nullopt); }

bool JoinStartedThreadsWithin(std::chrono::milliseconds timeout) {
  return JoinUntil(std::chrono::steady_clock::now() + timeout);
}

}  // namespace qx::runtime
