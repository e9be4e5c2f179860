#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_platform.h"
#include "host_run.h"
#include "qx/echo.h"
#include "qx/runtime/program.h"

namespace qxdrm::apps {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Set once the interrupts are blocked: from then on they are held and taken by a wait.
volatile std::sig_atomic_t routed = 0;

extern "C" void OnInterrupt(int signal_number) {
  if (routed == 0) _exit(128 + signal_number);
  interrupted = signal_number;
}

// Why the host's own state folder must not be used, "" when it may: another user could have
// made it, or could put a link to one of the user's files in it for programs to write to.
std::string StateFolderFault(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    return "cannot make the state folder '" + qx::EchoName(folder) + "': " + std::strerror(errno);
  }
  const std::string named = "the state folder '" + qx::EchoName(folder) + "' ";
  if (!S_ISDIR(info.st_mode)) return named + "is not a folder";
  if (info.st_uid != geteuid()) return named + "belongs to another user";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return named + "is writable by others";
  if ((info.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) {
    return "cannot make the state folder '" + qx::EchoName(folder) + "' its owner's only: " + std::strerror(errno);
  }
  return "";
}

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
    if (std::string fault = StateFolderFault(folder); !fault.empty()) {
      error = std::move(fault);
      return std::nullopt;
    }
    path = folder + "/programs.log";
  }
  // Opened as every program's start will open it, so that a wrong one is refused now.
  if (const std::optional<std::string> fault = qx::runtime::ProgramLogFault(path)) {
    error = *fault;
    return std::nullopt;
  }
  return path;
}

void UseParentConsole() {}  // a terminal's program has its standard streams already

void TakeSignalsEarly() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int s : kInterrupts) sigaction(s, &action, nullptr);
  // A journal whose reader has gone fails its writes, told once at exit, instead of ending the
  // host without KILL. Programs the menu runs get every signal back at its default.
  signal(SIGPIPE, SIG_IGN);
}

// Signals reach only the thread that waits for them (the terminal's, or the script's), and
// only while it waits: every thread started later inherits the mask set here.
void RouteSignals() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int s : kInterrupts) sigaddset(&blocked, s);
  sigaddset(&blocked, SIGWINCH);
  // Blocked first: one that comes in between is then held, not lost.
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  routed = 1;
}

void GuardSecrets() {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

int HeldSignal() {
  if (interrupted != 0) return interrupted;
  sigset_t pending;
  sigpending(&pending);
  for (const int s : kInterrupts) {
    if (sigismember(&pending, s) == 1) return s;
  }
  return 0;
}

int TakeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int s : kInterrupts) sigaddset(&signals, s);
  const timespec zero{};
  const int s = sigtimedwait(&signals, nullptr, &zero);
  return s > 0 ? s : 0;
}

Wakeup::Wakeup() {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
}

Wakeup::~Wakeup() {
  for (const int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

void Wakeup::Wake() {
  if (pipe_[1] < 0) return;
  const char byte = 1;
  // A full pipe already holds a wake-up: nothing is lost when this write fails.
  [[maybe_unused]] const ssize_t written = write(pipe_[1], &byte, 1);
}

void Wakeup::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  // The interrupts, held everywhere else, come in while this waits: the wait ends on one.
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (const int s : kInterrupts) sigdelset(&mask, s);
  const auto left = std::max(deadline - steady_clock::now(), steady_clock::duration::zero());
  const auto whole = duration_cast<seconds>(left);
  const timespec timeout{static_cast<time_t>(whole.count()),
                         static_cast<long>(duration_cast<nanoseconds>(left - whole).count())};
  pollfd woken{pipe_[0], POLLIN, 0};
  if (ppoll(&woken, pipe_[0] >= 0 ? 1 : 0, &timeout, &mask) > 0) {
    char drained[64];
    while (read(pipe_[0], drained, sizeof drained) > 0) {
    }
  }
}

void WakeOnInterrupt(std::function<void()> /*wake*/) {}

void EndAtOnce(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace qxdrm::apps
