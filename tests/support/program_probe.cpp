/*
 * Carries a report from a child process to the test through a named pipe, whose path the child
 * finds in its environment. The constructor makes the pipe, Arm opens the reading end, and Read
 * gathers bytes until the writer closes, then splits them into facts and arguments. A successful
 * Read closes the descriptor, so each run needs its own Arm.
 */
#include "qx/testing/program_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace qx::testing {

using namespace std::chrono;

ProbePipe::ProbePipe() {
  // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
  // X's.
  char folder[] = "/tmp/qx-probe-XXXXXX";
  if (::mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a folder for the probe");
  folder_ = folder;
  pipe_ = folder_ + "/report";
  if (::mkfifo(pipe_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the probe's pipe");
  ::setenv("QX_PROBE_OUTPUT", pipe_.c_str(), 1);
}

ProbePipe::~ProbePipe() {
  if (fd_ >= 0) ::close(fd_);
  ::unsetenv("QX_PROBE_OUTPUT");
  ::unlink(pipe_.c_str());
  ::rmdir(folder_.c_str());
}

bool ProbePipe::Arm() {
  if (fd_ >= 0) ::close(fd_);
  // Without O_NONBLOCK the open would wait for a writer that has not been started yet. O_CLOEXEC
  // keeps this end out of programs the test executes.
  fd_ = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return fd_ >= 0;
}

std::optional<ProbeReport> ProbePipe::Read(milliseconds timeout) {
  if (fd_ < 0) return std::nullopt;
  std::string bytes;
  bool written = false;  // a writer has opened the pipe, so end of file means it is done
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50))) < 0 && errno != EINTR) {
      return std::nullopt;
    }
    char chunk[4096];
    // Before any writer opens the pipe this gives 0, and while one is silent EAGAIN. Both go round
    // again until the deadline.
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      bytes.append(chunk, static_cast<std::size_t>(n));
      written = true;
    } else if (n == 0 && written) {
      break;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return std::nullopt;
    }
  }
  ::close(fd_);
  fd_ = -1;
  std::vector<std::string> items;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\0', at);
    // Each item ends in a zero byte, so a tail without one means a report cut short.
    if (end == std::string::npos) return std::nullopt;
    items.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  ProbeReport report;
  std::size_t i = 0;
  // Facts run up to and including argc, and what follows is an argument even if it holds '='. For
  // example, pid=7, argc=3, a, b=1 gives two facts and two arguments, and 2 + 1 matches argc,
  // which also counts the program's name.
  for (; i < items.size(); ++i) {
    const std::size_t eq = items[i].find('=');
    report.facts[items[i].substr(0, eq)] = items[i].substr(eq + 1);
    if (items[i].starts_with("argc=")) break;
  }
  if (i == items.size()) return std::nullopt;
  report.arguments.assign(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end());
  if (report.arguments.size() + 1 != std::stoul(report.facts["argc"])) return std::nullopt;
  return report;
}

}  // namespace qx::testing
