// Making, holding and releasing the threads procedures start on: the Windows threads.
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

std::size_t StackFor(std::uint32_t asked) {
  return std::max(static_cast<std::size_t>(asked), static_cast<std::size_t>(kSafeMinimumStack));
}

unsigned __stdcall Run(void* argument) {
  std::unique_ptr<detail::Launch> launch(static_cast<detail::Launch*>(argument));
  ThreadNumber();  // takes the number Start gave it
  detail::RunLaunch(*launch);
  return 0;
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
  CountStarted();
  // The number goes where the thread looks for it, before the thread runs at all; then the
  // handle goes, as the thread tells its own end.
  release = [thread, id, handed] {
    {
      Numbered& numbered = TheNumbered();
      std::lock_guard lock(numbered.mutex);
      numbered.by_id[id] = handed->number;
    }
    ResumeThread(thread);
    CloseHandle(thread);
  };
  return std::nullopt;
}

}  // namespace detail

void JoinStartedThreads() { detail::WaitForStarted(std::nullopt); }

bool JoinStartedThreadsWithin(std::chrono::milliseconds timeout) {
  return detail::WaitForStarted(std::chrono::steady_clock::now() + timeout);
}

}  // namespace qx::runtime
