// A program of the tests' own, started by the runtime in place of the administration program:
// it writes what it received and what it was started with to the file named by
// QX_PROBE_OUTPUT (a pipe the test reads), each item ended by a zero byte:
//   pid=N ppid=N exe=PATH stdin=devnull|other tty=none|open blocked=N ignored=N fds=N argc=N,
// then
// each argument.
// It also writes one line to standard output and one to standard error, for the program log.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool StdinIsDevNull() {
  struct stat in {}, null {};
  return ::fstat(STDIN_FILENO, &in) == 0 && ::stat("/dev/null", &null) == 0 &&
         S_ISCHR(in.st_mode) && in.st_rdev == null.st_rdev;
}

bool HasTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string Executable() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n < 0 ? std::string() : std::string(path, static_cast<std::size_t>(n));
}

int BlockedSignals() {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  int blocked = 0;
  for (int s = 1; s < NSIG; ++s) blocked += sigismember(&mask, s) == 1;
  return blocked;
}

int IgnoredSignals() {
  int ignored = 0;
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction action {};
    ignored += sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
  }
  return ignored;
}

// Open descriptors past the standard three, not counting the one that lists them.
int ExtraDescriptors() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd(dir)) ++count;
  }
  ::closedir(dir);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  // Counted before the report's own file is opened.
  const int extra = ExtraDescriptors();
  std::fputs("probe output\n", stdout);
  std::fflush(stdout);
  std::fputs("probe errors\n", stderr);
  const char* output = std::getenv("QX_PROBE_OUTPUT");
  if (output == nullptr) return 2;
  std::FILE* file = std::fopen(output, "w");
  if (file == nullptr) return 3;
  const std::string header[] = {
      "pid=" + std::to_string(::getpid()),
      "ppid=" + std::to_string(::getppid()),
      "exe=" + Executable(),
      std::string("stdin=") + (StdinIsDevNull() ? "devnull" : "other"),
      std::string("tty=") + (HasTerminal() ? "open" : "none"),
      "blocked=" + std::to_string(BlockedSignals()),
      "ignored=" + std::to_string(IgnoredSignals()),
      "fds=" + std::to_string(extra),
      "argc=" + std::to_string(argc),
  };
  for (const std::string& item : header) {
    std::fputs(item.c_str(), file);
    std::fputc('\0', file);
  }
  for (int i = 1; i < argc; ++i) {
    std::fputs(argv[i], file);
    std::fputc('\0', file);
  }
  return std::fclose(file) == 0 ? 0 : 4;
}
