#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>

#include "host_platform.h"
#include "host_run.h"
#include "qx/win32/wide.h"

namespace qxdrm::apps {
namespace {

// What an interrupt wakes: the wait of the host's front end (see WakeOnInterrupt).
std::mutex interrupt_wake_mutex;
std::function<void()> interrupt_wake;

// Ctrl+C is SIGINT; Ctrl+Break, the console closing, logging off and shutting down SIGTERM.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  interrupted = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  std::lock_guard lock(interrupt_wake_mutex);
  if (interrupt_wake) interrupt_wake();
  return TRUE;
}

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console's own device for a standard stream the host was not handed; for output, the C
// runtime's stream on it too. msvcrt (Wine's as well) starts a program with windows with no
// descriptor under its standard streams and will not reopen such a stream, so the console
// goes onto the stream's usual descriptor and the stream is pointed at it. Whether the stream
// was handed over is known only from before the attach: attaching may set the process's
// handles to the console's without giving the C runtime a descriptor for them.
void OpenConsoleStream(bool handed, DWORD which, const wchar_t* device, std::FILE* stream, int descriptor) {
  if (handed) return;
  const HANDLE console = CreateFileW(device, GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  SetStdHandle(which, console);
  if (stream == nullptr) return;  // input is read from the console itself (password_prompt)
  const HANDLE own = [&] {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), console, GetCurrentProcess(), &copy, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return copy;
  }();
  const int opened = own != nullptr ? _open_osfhandle(reinterpret_cast<intptr_t>(own), _O_TEXT) : -1;
  if (opened < 0) return;
  std::fflush(stream);
  const bool moved = opened == descriptor || _dup2(opened, descriptor) == 0;
  if (opened != descriptor) _close(opened);
  if (moved && _fileno(stream) != descriptor) stream->_file = descriptor;
}

}  // namespace

void UseParentConsole() {
  const bool input = Usable(GetStdHandle(STD_INPUT_HANDLE));
  const bool output = Usable(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool errors = Usable(GetStdHandle(STD_ERROR_HANDLE));
  if (input && output && errors) return;  // all three handed over (redirected, or a console program's own)
  // Denied: attached to one already (as Wine attaches every program it starts from a console).
  if (AttachConsole(ATTACH_PARENT_PROCESS) == FALSE && GetLastError() != ERROR_ACCESS_DENIED) {
    return;  // started from Explorer: no console to print in
  }
  OpenConsoleStream(input, STD_INPUT_HANDLE, L"CONIN$", nullptr, 0);
  OpenConsoleStream(output, STD_OUTPUT_HANDLE, L"CONOUT$", stdout, 1);
  OpenConsoleStream(errors, STD_ERROR_HANDLE, L"CONOUT$", stderr, 2);
}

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

void WakeOnInterrupt(std::function<void()> wake) {
  std::lock_guard lock(interrupt_wake_mutex);
  interrupt_wake = std::move(wake);
}

Wakeup::Wakeup() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  WakeOnInterrupt([this] { Wake(); });
}

Wakeup::~Wakeup() {
  WakeOnInterrupt({});
  if (event_ != nullptr) CloseHandle(event_);
}

void Wakeup::Wake() {
  if (event_ != nullptr) SetEvent(event_);
}

void Wakeup::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  if (interrupted != 0) return;
  const auto left = duration_cast<milliseconds>(deadline - steady_clock::now() + milliseconds(1));
  const DWORD wait = left.count() <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left.count(), INFINITE - 1));
  if (event_ != nullptr) {
    WaitForSingleObject(event_, wait);
  } else {
    Sleep(wait);
  }
}

void EndAtOnce(int code) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  for (;;) Sleep(INFINITE);  // the process is already ending
}

}  // namespace qxdrm::apps
