/*
 * Runs a program in a pseudo-terminal and times its output from the other end. The constructor
 * forks and starts it, Send writes keys, and Settle and AwaitEnd gather the output in seen_. Once
 * either of them sets closed_, neither reads again. The destructor reaps the child.
 */
#include "pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qx::bench {
namespace {

constexpr auto kGiveUp = std::chrono::seconds(10);

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, int columns, int rows) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  // Taken before the fork, so times counted from it include the fork and the exec.
  started_ = Clock::now();
  pid_ = forkpty(&fd_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    setenv("LESS", "", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ <= 0) return;
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    // Whatever it still writes is drained, so that it can end.
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char buffer[4096];
      // After a hangup poll can return at once, so the pause keeps this loop from spinning.
      if (read(fd_, buffer, sizeof buffer) <= 0) usleep(1000);
    }
  }
  close(fd_);
}

std::optional<Clock::time_point> PtySession::Settle(std::chrono::milliseconds quiet,
                                                    std::chrono::milliseconds first) {
  std::optional<Clock::time_point> last;
  const auto give_up = Clock::now() + kGiveUp;
  auto until = Clock::now() + first;
  while (!closed_ && Clock::now() < give_up) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    // The cast drops the fraction: with 4.6 ms left it gives 4, and the added one waits 5, past
    // the deadline.
    const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    // On Linux this read fails with EIO once the program's side is closed, so an error also means
    // the end.
    if (n <= 0) {
      closed_ = true;
      break;
    }
    last = Clock::now();
    seen_.append(buffer, static_cast<std::size_t>(n));
    until = *last + quiet;
  }
  return last;
}

Clock::time_point PtySession::Send(const std::string& keys) {
  // Taken before the write, so a delay counted from it includes the write.
  const auto at = Clock::now();
  (void)!write(fd_, keys.data(), keys.size());
  return at;
}

std::optional<Clock::time_point> PtySession::AwaitEnd() {
  const auto give_up = Clock::now() + kGiveUp;
  while (!closed_ && Clock::now() < give_up) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = true;
      return Clock::now();
    }
    seen_.append(buffer, static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace qx::bench
