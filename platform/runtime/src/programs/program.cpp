// Running an external program: looked up in the host's folder then PATH, spawned directly with
// its line as one argument, cut off from the terminal, and reaped by a watcher of its own so
// that the caller never waits and no zombie is left behind.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "journal/core_journal.h"
#include "program_start.h"
#include "qx/runtime/program.h"
#include "qx/echo.h"

extern char** environ;

namespace qx::runtime {
namespace {

// A file descriptor closed when it goes out of scope.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct Found {
  std::string path;              // empty when nothing can run
  detail::ProgramReason reason;  // why, then
};

std::error_code SystemError(int error) { return {error, std::generic_category()}; }

// The first candidate that is an executable file. One that exists but cannot run is passed
// over, as a shell's search does, and its reason kept for when nothing else is found.
Found FindProgram(const std::string& name, const std::string& folder) {
  const char* path = std::getenv("PATH");
  const std::vector<std::string> candidates = ProgramCandidates(
      name, folder, path == nullptr ? std::nullopt : std::optional<std::string_view>(path));
  std::optional<detail::ProgramReason> reason;
  for (const std::string& candidate : candidates) {
    struct stat info {};
    if (::stat(candidate.c_str(), &info) != 0) {
      if (errno != ENOENT && errno != ENOTDIR && !reason) {
        reason = detail::SystemRefused(candidate, SystemError(errno));
      }
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      if (!reason) reason = detail::IsFolder(candidate);
    } else if (!S_ISREG(info.st_mode) || ::access(candidate.c_str(), X_OK) != 0) {
      if (!reason) reason = detail::NotExecutable(candidate);
    } else {
      return {candidate, {}};
    }
  }
  if (reason) return {{}, *reason};
  if (name.find('/') != std::string::npos) {
    return {{}, name.front() == '/' ? detail::NoSuchFile() : detail::RelativePath()};
  }
  return {{}, detail::NotFound(!folder.empty())};
}

void Reap(pid_t child, const std::string& name, const std::string& path, std::int32_t starter) {
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = ::waitpid(child, &status, 0);
  } while (reaped == -1 && errno == EINTR);
  detail::ProgramEnd end;  // nothing known when reaped elsewhere, e.g. with SIGCHLD ignored
  if (reaped != -1 && WIFEXITED(status)) {
    end.status = static_cast<std::uint32_t>(WEXITSTATUS(status));
  } else if (reaped != -1) {
    end.signal = WTERMSIG(status);
  }
  detail::ReportProgramEnded(name, path, starter, end);
}

// Starts `path` with `argv`: standard input from /dev/null, output and errors to `log_fd`,
// nothing else of ours open, a session of its own. A failure is returned as its reason.
std::optional<detail::ProgramReason> Spawn(const std::string& path, char* const argv[], int log_fd,
                                 pid_t& child) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  const auto out_of_memory = [] {
    return detail::SystemRefused({}, std::make_error_code(std::errc::not_enough_memory));
  };
  if (posix_spawn_file_actions_init(&actions) != 0) return out_of_memory();
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return out_of_memory();
  }
  // The host blocks its signals on every thread, and a child would inherit the mask.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  int failure = posix_spawn_file_actions_adddup2(&actions, log_fd, STDOUT_FILENO);
  if (failure == 0) failure = posix_spawn_file_actions_adddup2(&actions, log_fd, STDERR_FILENO);
  if (failure == 0) {
    failure = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (failure == 0) failure = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  if (failure == 0) failure = posix_spawnattr_setsigmask(&attributes, &none);
  if (failure == 0) failure = posix_spawnattr_setsigdefault(&attributes, &all);
  if (failure == 0) {
    failure = posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  if (failure == 0) failure = ::posix_spawn(&child, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) return detail::SystemRefused(path, SystemError(failure));
  return std::nullopt;
}

// Why the program log was not opened: the system's error, or a file it must not write.
struct LogFault {
  int error = 0;                    // errno, when the open failed
  const char* why = nullptr;        // else what the file is, in English
  const char* why_in_spanish = nullptr;
};

// The program log, opened to append: never through a symbolic link, never waiting (a FIFO's
// open waits for a reader), and only a regular file of the user's, so that a link or a FIFO
// put in its place by someone else takes no program's output.
int OpenLog(const std::string& path, LogFault& fault) {
  if (path == "/dev/null") {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    fault.error = fd < 0 ? errno : 0;
    return fd;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  struct stat info {};
  if (fd < 0) {
    fault.error = errno;
    if (fault.error == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      fault = {0, "it is a symbolic link", "es un enlace simbólico"};
    } else if (fault.error == ENXIO) {  // a FIFO nobody reads
      fault = {0, "it is not a regular file", "no es un archivo normal"};
    }
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    fault = {0, "it is not a regular file", "no es un archivo normal"};
  } else if (info.st_uid != ::geteuid()) {
    fault = {0, "it belongs to another user", "es de otro usuario"};
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

std::optional<std::string> ProgramLogFault(const std::string& path) {
  LogFault fault;
  const OwnedFd fd(OpenLog(path, fault));
  if (fd.get() >= 0) return std::nullopt;
  if (fault.why != nullptr) return "cannot use '" + EchoName(path) + "': " + fault.why;
  return "cannot open '" + EchoName(path) + "' for appending: " + std::strerror(fault.error);
}

std::optional<detail::ProgramReason> detail::StartProgram(ProgramStart& start,
                                                          const std::function<void()>& started) {
  const Found found = FindProgram(start.line.program, start.folder);
  if (found.path.empty()) return found.reason;
  const std::string log_path = start.log.empty() ? "/dev/null" : start.log;
  LogFault fault;
  const OwnedFd log_fd(OpenLog(log_path, fault));
  if (log_fd.get() < 0) {
    if (fault.why != nullptr) return LogRefused(log_path, fault.why, fault.why_in_spanish);
    return CannotOpenLog(log_path, SystemError(fault.error));
  }
  char* argv[] = {start.line.program.data(), start.line.argument.data(), nullptr};
  pid_t child = 0;
  if (std::optional<ProgramReason> reason = Spawn(found.path, argv, log_fd.get(), child)) {
    return reason;
  }
  start.path = found.path;
  started();
  try {
    std::thread(Reap, child, start.name, start.path, start.starter).detach();
  } catch (const std::system_error& error) {
    RecordError("run program=" + start.name + ": started, but cannot be watched: " + error.what());
  }
  return std::nullopt;
}

}  // namespace qx::runtime
