// A key from the terminal to the screen: qxdrm-host and `less` each in a pseudo-terminal of
// 100 x 50, a key written as a terminal writes it, and the time until the last byte of what
// the program drew for it (nothing more for 20 ms). Each repetition is a fresh process, warmed
// by a few keys first; each of the host's keys beside `less`'s like action.
#include <dirent.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "baseline.h"
#include "pty_session.h"

namespace {

using qx::bench::Clock;
using qx::bench::PtySession;

constexpr int kColumns = 100;
constexpr int kRows = 50;
constexpr auto kQuiet = std::chrono::milliseconds(20);
constexpr auto kStartQuiet = std::chrono::milliseconds(100);
// The longest a timed key may take to draw anything (an Esc waits to know it is alone).
constexpr auto kFirstByte = std::chrono::milliseconds(3000);
constexpr int kWarmUp = 3;

// The CPU time all of a process's threads have used, in seconds (the scheduler's count, to the
// nanosecond), so that a key's own work reads apart from the waits around it.
double CpuSeconds(pid_t pid) {
  double total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
      double ns = 0;
      if (stat >> ns) total += ns / 1e9;
    }
    closedir(dir);
  }
  return total;
}

const std::string kDown = "\x1b[B", kUp = "\x1b[A", kF1 = "\x1bOP", kEnter = "\r",
                  kHome = "\x1b[H", kBackspace = "\x7f", kEscape = "\x1b", kF10 = "\x1b[21~";

// One key a sample: `setup` once, untimed; then each iteration the untimed `before`, the timed
// `key`, and the untimed `after`, each waited for until it has drawn and the screen is quiet.
struct Action {
  std::vector<std::string> setup;
  std::string before;
  std::string key;
  std::string after;
};

void Time(benchmark::State& state, const std::vector<std::string>& argv, const Action& action,
          const std::string& quit) {
  PtySession session(argv, kColumns, kRows);
  if (!session.Started() || !session.Settle(kStartQuiet)) {
    state.SkipWithError("the program drew nothing");
    return;
  }
  // Each untimed key draws something too: waited for, so that the timed key meets the screen
  // it left and not keys still unread (a terminal may hold keys until the window catches up).
  const auto press = [&](const std::string& keys) {
    if (keys.empty()) return;
    session.Send(keys);
    session.Settle(kQuiet, kFirstByte);
  };
  for (const std::string& keys : action.setup) press(keys);
  for (int i = 0; i < kWarmUp; ++i) {
    press(action.before);
    press(action.key);
    press(action.after);
  }
  std::size_t bytes = 0;
  double cpu = 0;
  for (auto _ : state) {
    press(action.before);
    const std::size_t seen = session.Seen().size();
    const double cpu_before = CpuSeconds(session.Pid());
    const auto sent = session.Send(action.key);
    const auto drawn = session.Settle(kQuiet, kFirstByte);
    if (!drawn) {
      if (std::getenv("QX_BENCH_DEBUG") != nullptr) std::fwrite(session.Seen().data(), 1, session.Seen().size(), stderr);
      state.SkipWithError("the key drew nothing");
      break;
    }
    state.SetIterationTime(qx::bench::Seconds(sent, *drawn));
    bytes += session.Seen().size() - seen;
    cpu += CpuSeconds(session.Pid()) - cpu_before;
    press(action.after);
  }
  // What the program wrote to the terminal for the key.
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  // And the CPU its threads used for it, in microseconds.
  state.counters["cpu_us"] = benchmark::Counter(cpu * 1e6, benchmark::Counter::kAvgIterations);
  session.Send(quit);
}

// QX_BENCH_HOST names another build's host, for a run of the one before a change beside it.
const std::vector<std::string>& Host() {
  static const std::vector<std::string> argv{
      std::getenv("QX_BENCH_HOST") != nullptr ? std::getenv("QX_BENCH_HOST") : QXDRM_HOST};
  return argv;
}
const std::vector<std::string>& Less() {
  static const std::vector<std::string> argv{"/usr/bin/less", QX_LESS_FILE};
  return argv;
}

// The tree's selection down a row (and back up, untimed), once a search has put the focus on
// the tree; `less` scrolled down a line.
void BM_HostDown(benchmark::State& state) {
  Time(state, Host(), {{"l", kEnter}, "", kDown, kUp}, kF10);
}
void BM_Baseline_LessDown(benchmark::State& state) { Time(state, Less(), {{}, "", "j", "k"}, "q"); }

// A letter in the tree starts a search in Buscar with it; one typed at `less`'s search prompt.
void BM_HostLetter(benchmark::State& state) { Time(state, Host(), {{}, kHome, "l", ""}, kF10); }
void BM_Baseline_LessLetter(benchmark::State& state) {
  Time(state, Less(), {{"/"}, "", "l", kBackspace}, std::string(kBackspace) + kBackspace + "q");
}

// Enter in Buscar ("l", typed untimed) selects the next entry holding it, opening its branch;
// `less` finds its search's next hit.
void BM_HostEnterSearch(benchmark::State& state) {
  Time(state, Host(), {{}, kHome + std::string("l"), kEnter, ""}, kF10);
}
void BM_Baseline_LessNextHit(benchmark::State& state) {
  Time(state, Less(), {{"/menu\r"}, "", "n", ""}, "q");
}

// F1 shows the help over the whole screen (Esc puts it away, untimed); `less`'s h its help.
void BM_HostHelp(benchmark::State& state) { Time(state, Host(), {{}, "", kF1, kF1}, kF10); }
void BM_Baseline_LessHelp(benchmark::State& state) { Time(state, Less(), {{}, "", "h", "q"}, "q"); }

// Esc alone puts the help away: how long the terminal waits to know no key follows it.
void BM_HostEscapeClosesHelp(benchmark::State& state) {
  Time(state, Host(), {{}, kF1, kEscape, ""}, kF10);
}

using qx::bench::WithSpread;
constexpr int kIterations = 15;
#define QX_KEY_BENCH(name) \
  BENCHMARK(name)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond)->Apply( \
      [](auto* b) { WithSpread(b); })
QX_KEY_BENCH(BM_Baseline_LessDown);
QX_KEY_BENCH(BM_HostDown);
QX_KEY_BENCH(BM_Baseline_LessLetter);
QX_KEY_BENCH(BM_HostLetter);
QX_KEY_BENCH(BM_Baseline_LessNextHit);
QX_KEY_BENCH(BM_HostEnterSearch);
QX_KEY_BENCH(BM_Baseline_LessHelp);
QX_KEY_BENCH(BM_HostHelp);
QX_KEY_BENCH(BM_HostEscapeClosesHelp);

}  // namespace

BENCHMARK_MAIN();
