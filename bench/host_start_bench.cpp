// Cold start of the host program: started in a pseudo-terminal of 80 x 50 until the menu's
// title is on the screen, then closed with Esc. The baseline starts /bin/true the same way.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "baseline.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the terminal until `until` shows up or it closes; false after 10 s or on a closed
// terminal without it. An empty `until` waits for the end.
bool ReadUntil(int fd, const std::string& until) {
  std::string seen;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return until.empty();
    seen.append(buffer, static_cast<std::size_t>(n));
    if (!until.empty() && seen.find(until) != std::string::npos) return true;
  }
  return false;
}

void Reap(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    usleep(1000);
  }
}

void Start(benchmark::State& state, const char* program, const std::string& until) {
  for (auto _ : state) {
    const auto start = Clock::now();
    int fd = -1;
    winsize size{50, 80, 0, 0};
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) {
      state.SkipWithError("forkpty failed");
      return;
    }
    const bool shown = ReadUntil(fd, until);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!until.empty()) (void)!write(fd, "\x1b[21~", 5);  // F10: every window closed, the end
    ReadUntil(fd, "");
    Reap(pid);
    close(fd);
    if (!shown) {
      state.SkipWithError("no first frame within 10 s");
      return;
    }
  }
}

void BM_HostColdStartToFirstFrame(benchmark::State& state) {
  Start(state, QXDRM_HOST, "Facturacion");
}

void BM_Baseline_TrueInPty(benchmark::State& state) { Start(state, "/bin/true", ""); }

using qx::bench::WithSpread;
BENCHMARK(BM_Baseline_TrueInPty)->UseManualTime()->Iterations(20)->Apply([](auto* b) {
  WithSpread(b);
});
BENCHMARK(BM_HostColdStartToFirstFrame)->UseManualTime()->Iterations(20)->Unit(
    benchmark::kMillisecond)->Apply([](auto* b) { WithSpread(b); });

}  // namespace

BENCHMARK_MAIN();
