// What the host needs of the system it runs on; one file per system (host_platform_posix.cpp,
// host_platform_win32.cpp), picked by CMake.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "host_options.h"

namespace qxdrm::apps {

// The log the output of the menu's programs goes to: the option's file, or programs.log in
// the user's state folder, under qxdrm/. The file is opened (created for its owner only) once
// here so that a wrong one is refused before anything starts. "" (output dropped) when there
// is no state folder to be had.
std::optional<std::string> ProgramLog(const HostOptions& options, std::string& error);

// On Windows, where the host is a program with windows and no console of its own: the
// console of the program that started it (cmd, PowerShell), when it has one, becomes the
// host's standard input, output and error, where none was handed to it (a redirection to a
// file or a pipe is kept), so that --help, --version, --list-menu and errors print there.
// Elsewhere nothing.
void UseParentConsole();

// The process's first step: an interrupt (SIGINT, SIGTERM, SIGHUP, SIGQUIT) that comes before
// RouteSignals ends it at once with 128 plus the signal, since nothing is loaded yet that
// would need undoing.
void TakeSignalsEarly();
// From here on an interrupt (SIGINT, SIGTERM, SIGHUP, SIGQUIT; Ctrl+C or the console closing)
// is held until the host takes it; every thread started later inherits that.
void RouteSignals();
// While the host holds a password: no core dump, and nobody else may read its memory.
void GuardSecrets();
// The interrupt held since RouteSignals, 0 for none; it stays held.
int HeldSignal();
// The interrupt held, 0 for none; taken, so that it is seen once.
int TakeSignal();

// What one thread waits for while others change what it looks at: woken from any thread, and by
// an interrupt, so that the thread sees either as soon as it comes.
class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  // From any thread; never blocks. Wakes the next wait when none is under way.
  void Wake();
  // Until a Wake since the last wait returned, an interrupt, or the deadline.
  void WaitUntil(std::chrono::steady_clock::time_point deadline);

 private:
  int pipe_[2] = {-1, -1};    // elsewhere: written by Wake, polled by the wait
  void* event_ = nullptr;     // on Windows: set by Wake and by an interrupt
};

// On Windows an interrupt comes on a thread of its own: `wake` runs there for each one, until
// called again with nothing, so that a wait of the system's own (a window's messages) sees it.
// Elsewhere an interrupt ends a wait itself (its signal), and nothing is called.
void WakeOnInterrupt(std::function<void()> wake);

// Ends the process with `code` at once, whatever its other threads hold: no exit handlers,
// and no library is told of the end (on Windows ExitProcess would first stop the other
// threads wherever they are and then run every DLL's detach, which may wait for a lock one of
// them held, or for the loader lock a stuck thread holds, for ever). Output is flushed first.
[[noreturn]] void EndAtOnce(int code);

}  // namespace qxdrm::apps
