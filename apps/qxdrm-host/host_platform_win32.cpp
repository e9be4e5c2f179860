#include <windows.h>

#include <csignal>
#include <cstdio>

#include "host_platform.h"
#include "host_run.h"
#include "qx/win32/wide.h"

namespace qxdrm::apps {
namespace {

// Ctrl+C is SIGINT; Ctrl+Break, the console closing, logging off and shutting down SIGTERM.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  interrupted = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  return TRUE;
}

}  // namespace

// The state folder is %LOCALAPPDATA%; the log is made with the folder's own access, which
// is the user's.
std::optional<std::string> ProgramLog(const HostOptions& options, std::string& error) {
  std::wstring path;
  if (options.program_log) {
    path = qx::win32::WideFromUtf8(*options.program_log);
  } else {
    wchar_t local[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::string();
    std::wstring folder = std::wstring(local, n) + L"\\qxdrm";
    CreateDirectoryW(folder.c_str(), nullptr);  // an existing one is fine
    path = folder + L"\\programs.log";
  }
  const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot open '" + qx::win32::ToUtf8(path) + "' for appending: error " + std::to_string(GetLastError());
    return std::nullopt;
  }
  CloseHandle(file);
  return qx::win32::ToUtf8(path);
}

// The console's events reach a handler only once it is set; before that the default ends the
// process, which is right while nothing is loaded.
void TakeSignalsEarly() {}

void RouteSignals() { SetConsoleCtrlHandler(&OnConsoleEvent, TRUE); }

// Windows writes no core of its own accord; error reporting's dumps are the user's setting.
void GuardSecrets() {}

int HeldSignal() { return interrupted; }

int TakeSignal() { return interrupted; }

void EndAtOnce(int code) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  for (;;) Sleep(INFINITE);  // the process is already ending
}

}  // namespace qxdrm::apps
