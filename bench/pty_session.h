// A program run in a pseudo-terminal of its own, as a person's terminal runs it, for the
// benchmarks that time what a person sees: the bytes it writes are read as they come, and a
// screen counts as drawn once nothing more has come for a while.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qx::bench {

using Clock = std::chrono::steady_clock;

class PtySession {
 public:
  // Starts `argv` (argv[0] a path) in a terminal of `columns` x `rows` with TERM=xterm-256color.
  PtySession(const std::vector<std::string>& argv, int columns, int rows);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  Clock::time_point StartedAt() const { return started_; }

  // Reads until nothing has come for `quiet` since the last byte, having waited up to `first`
  // for the first one, or until the terminal closed; the time the last byte came, or nullopt
  // when none did. Gives up after 10 s.
  std::optional<Clock::time_point> Settle(std::chrono::milliseconds quiet,
                                          std::chrono::milliseconds first);
  std::optional<Clock::time_point> Settle(std::chrono::milliseconds quiet) {
    return Settle(quiet, quiet);
  }
  // Writes `keys` and returns the time it did.
  Clock::time_point Send(const std::string& keys);
  // Reads until the program closes the terminal; the time it did, or nullopt after 10 s.
  std::optional<Clock::time_point> AwaitEnd();
  // Everything read so far.
  const std::string& Seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool closed_ = false;
  Clock::time_point started_;
  std::string seen_;
};

// Seconds between two points, for SetIterationTime.
inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace qx::bench
