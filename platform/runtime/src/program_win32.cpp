// Running an external program on Windows: CreateProcess with the command line exactly as the
// caller made it, never through a shell; the program's own C runtime splits it. A watcher
// waits for the program to end, so that the caller never waits.
#include <windows.h>

#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core_journal.h"
#include "presenter_slot.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "qx/runtime/threads.h"
#include "qx/utf8.h"

namespace qx::runtime {
namespace {

void ReportProgram(Activity activity) {
  PresenterUse presenter;
  if (presenter) presenter->Report(activity);
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The program's full path: a name with a folder as it is; a bare name in the host's program
// folder, then on PATH, never in the current folder (which CreateProcess would also search).
std::wstring Locate(const std::wstring& name) {
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
  std::wstring folders = ProgramFolder();
  std::wstring path(32767, L'\0');
  const DWORD n = GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size()));
  if (n > 0 && n < path.size()) folders += L";" + path.substr(0, n);
  std::wstring found(MAX_PATH, L'\0');
  for (int round = 0; round < 2; ++round) {
    const DWORD got = SearchPathW(folders.c_str(), name.c_str(), L".exe",
                                  static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (got == 0) return {};
    if (got < found.size()) {
      found.resize(got);
      return found;
    }
    found.resize(got + 1);
  }
  return {};
}

std::string WindowsMessage(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

// Only the program's name is journalled: its command line carries a password.
void Watch(HANDLE process, const std::string& name, std::int32_t starter) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  Activity ended;
  ended.kind = Activity::Kind::kProgramEnded;
  ended.thread = starter;
  ended.name = name;
  std::string outcome;
  if (GetExitCodeProcess(process, &code)) {
    outcome = "status=" + std::to_string(code);
    ended.status = static_cast<int>(code);
  } else {
    outcome = "status=unknown";
    ended.status = -1;
  }
  CloseHandle(process);
  journal::Record("program ended program=" + name + " " + outcome);
  ReportProgram(ended);
}

// Standard input from NUL: the program never reads the host's console.
class NulInput {
 public:
  NulInput() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_ = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  }
  ~NulInput() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  NulInput(const NulInput&) = delete;
  NulInput& operator=(const NulInput&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

bool RunProgram(std::string_view command_line) {
  // The line ends where the C string the program gets would end.
  const std::string_view line = command_line.substr(0, command_line.find('\0'));
  std::vector<std::string> arguments = SplitCommandLine(line);
  if (arguments.empty()) {
    detail::RecordError("run: the command line is empty; nothing is started");
    return false;
  }
  const std::string name = ToUtf8(arguments.front());
  journal::Record("run program=" + name + " arguments=" + std::to_string(arguments.size() - 1));

  Activity activity;
  activity.thread = ThreadNumber();
  activity.name = name;
  const auto fail = [&](const std::string& reason) {
    activity.kind = Activity::Kind::kProgramFailed;
    activity.reason = reason;
    detail::RecordError("run program=" + name + ": " + reason);
    ReportProgram(activity);
    return false;
  };
  const std::wstring program = Locate(Wide(name));
  if (program.empty()) return fail(WindowsMessage(ERROR_FILE_NOT_FOUND));

  std::wstring mutable_line = Wide(ToUtf8(line));
  NulInput input;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), mutable_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return fail(WindowsMessage(GetLastError()) + " (" + Narrow(program) + ")");
  }
  CloseHandle(process.hThread);
  activity.kind = Activity::Kind::kProgramStarted;
  ReportProgram(activity);
  try {
    std::thread(Watch, process.hProcess, name, activity.thread).detach();
  } catch (const std::system_error& error) {
    CloseHandle(process.hProcess);
    detail::RecordError("run program=" + name + ": started, but cannot be watched: " +
                        error.what());
  }
  return true;
}

}  // namespace qx::runtime
