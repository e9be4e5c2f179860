#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_platform.h"
#include "host_run.h"
#include "qx/echo.h"

namespace qxdrm::apps {
namespace {

extern "C" void OnInterrupt(int signal_number) { interrupted = signal_number; }

}  // namespace

// The state folder is $XDG_STATE_HOME, else ~/.local/state; the log is made 0600.
std::optional<std::string> ProgramLog(const HostOptions& options, std::string& error) {
  std::string path;
  if (options.program_log) {
    path = *options.program_log;
  } else {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (state != nullptr && *state == '/') {
      folder = state;
    } else if (home != nullptr && *home == '/') {
      folder = std::string(home) + "/.local/state";
    } else {
      return std::string();
    }
    // Each level in turn, as mkdir -p would; an existing one is fine.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
      if (at == folder.size() || folder[at] == '/') mkdir(folder.substr(0, at).c_str(), 0700);
    }
    folder += "/qxdrm";
    mkdir(folder.c_str(), 0700);
    path = folder + "/programs.log";
  }
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open '" + qx::EchoName(path) + "' for appending: " + std::strerror(errno);
    return std::nullopt;
  }
  close(fd);
  return path;
}

// Signals reach only the thread that waits for them (the terminal's, or the script's), and
// only while it waits: every thread started later inherits the mask set here.
void UseParentConsole() {}  // a terminal's program has its standard streams already

void RouteSignals() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  // A journal whose reader has gone fails its writes, told once at exit, instead of ending the
  // host without KILL. Programs the menu runs get every signal back at its default.
  signal(SIGPIPE, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

int HeldSignal() {
  sigset_t pending;
  sigpending(&pending);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigismember(&pending, s) == 1) return s;
  }
  return 0;
}

int TakeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
  const timespec zero{};
  const int s = sigtimedwait(&signals, nullptr, &zero);
  return s > 0 ? s : 0;
}

void EndAtOnce(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace qxdrm::apps
