/*
 * Runs benchmark work in separate processes: the benchmarks start this same program again as a
 * worker with its stdin and stdout on pipes. CycleWorker is the worker's side: it announces
 * itself, waits for the go, then reports its count and time on one line. BM_Baseline_InProcesses
 * holds the go back until all its workers are ready, then sums their reports.
 * BM_InitInFreshProcess sends nothing and reads a single line.
 */
#include "cycle_processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "qx/runtime/threads.h"

extern char** environ;

namespace qx::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kWarmUp = std::chrono::milliseconds(100);
constexpr auto kRun = std::chrono::milliseconds(500);

// A pipe may take only part of the text, so it goes on from `done`; a write interrupted by a
// signal is tried again.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to the first newline, or the end; empty on failure.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  for (;;) {
    // One byte at a time, so nothing after the newline is taken from the pipe and lost to the next
    // call.
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return line;
    line += c;
  }
}

// -1 marks what was never obtained, so Finish can take a worker whose Start failed early.
struct Worker {
  pid_t pid = -1;
  int to = -1;    // its stdin
  int from = -1;  // its stdout
};

bool Start(Worker& worker, const char* work) {
  int in[2], out[2];
  // Close-on-exec keeps these ends out of workers started later; the copies made on 0 and 1 stay
  // open.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string self = "/proc/self/exe", option = kCycleWorkerOption, name = work;
  char* argv[] = {self.data(), option.data(), name.data(), nullptr};
  const int failed = posix_spawn(&worker.pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the worker's stdout closed, ReadLine meets the end if the worker
  // dies, instead of blocking.
  close(in[0]);
  close(out[1]);
  worker.to = in[1];
  worker.from = out[0];
  return failed == 0;
}

// The pipes close before the wait: a worker still waiting for its go then reads the end of input
// and exits, so waitpid can return.
void Finish(Worker& worker) {
  if (worker.to >= 0) close(worker.to);
  if (worker.from >= 0) close(worker.from);
  if (worker.pid > 0) waitpid(worker.pid, nullptr, 0);
}

}  // namespace

int CycleWorker(Batch batch) {
  // A process that never started a thread takes shortcuts no host's process can (counts
  // without atomic operations, malloc without its locks): this one has started one.
  std::thread([] {}).join();
  // Thread 1 does the work itself (cycles in band, or opening menus on threads of their own)
  // and reads what the menus tell it between batches.
  const auto run = [batch] {
    const bool ok = batch(16);
    while (qx::runtime::TakeNotification()) {
    }
    return ok;
  };
  for (const auto warm = Clock::now() + kWarmUp; Clock::now() < warm;) {
    if (!run()) return 1;
  }
  if (!WriteAll(1, "ready\n") || ReadLine(0) != "go") return 1;
  long cycles = 0;
  const auto start = Clock::now();
  auto now = start;
  // The clock is read only after a whole batch, so a run overshoots kRun a little; the time
  // reported is the real one.
  do {
    if (!run()) return 1;
    cycles += 16;
    now = Clock::now();
  } while (now < start + kRun);
  const double seconds = std::chrono::duration<double>(now - start).count();
  return WriteAll(1, std::to_string(cycles) + " " + std::to_string(seconds) + "\n") ? 0 : 1;
}

void BM_Baseline_InProcesses(benchmark::State& state, const char* work) {
  const auto count = static_cast<std::size_t>(state.range(0));
  long all_cycles = 0;
  for (auto _ : state) {
    std::vector<Worker> workers(count);
    bool ok = true;
    // Start comes before `&& ok`, so one failure doesn't stop the others being started; the later
    // steps are skipped.
    for (Worker& w : workers) ok = Start(w, work) && ok;
    for (Worker& w : workers) ok = ok && ReadLine(w.from) == "ready";
    for (Worker& w : workers) ok = ok && WriteAll(w.to, "go\n");
    long cycles = 0;
    double seconds = 0;
    for (Worker& w : workers) {
      long c = 0;
      double s = 0;
      const std::string line = ok ? ReadLine(w.from) : std::string();
      ok = ok && std::sscanf(line.c_str(), "%ld %lf", &c, &s) == 2 && s > 0;
      cycles += c;
      seconds += s;
    }
    for (Worker& w : workers) Finish(w);
    if (!ok) {
      state.SkipWithError("a worker process failed");
      break;
    }
    // They all ran for the same time: the mean is each one's.
    state.SetIterationTime(seconds / static_cast<double>(count));
    all_cycles += cycles;
  }
  // Four workers doing 8000 units in 0.5 s each give 32000 units over a mean of 0.5 s.
  state.SetItemsProcessed(all_cycles);
}

void BM_InitInFreshProcess(benchmark::State& state, const char* work) {
  std::vector<double> baselines;
  for (auto _ : state) {
    Worker worker;
    bool ok = Start(worker, work);
    const std::string line = ok ? ReadLine(worker.from) : std::string();
    Finish(worker);
    double took = 0, baseline = 0;
    if (!ok || std::sscanf(line.c_str(), "%lf %lf", &took, &baseline) != 2) {
      state.SkipWithError("a worker process failed");
      break;
    }
    state.SetIterationTime(took);
    baselines.push_back(baseline);
  }
  if (baselines.empty()) return;
  // With an even count this takes the upper middle: of four samples, the third smallest.
  std::nth_element(baselines.begin(), baselines.begin() + baselines.size() / 2, baselines.end());
  state.counters["baseline_us"] = baselines[baselines.size() / 2] * 1e6;
}

}  // namespace qx::bench
