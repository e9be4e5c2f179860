// Cold start of the host program in a pseudo-terminal of 100 x 50, to its settled frame (the
// last byte before nothing more comes for 100 ms: the window redrawn once it has taken the
// terminal's size), beside `less` showing its first screen of a file the same way and
// /bin/true, the terminal's own floor; and the Esc that closes the menu, to the host's end.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "baseline.h"
#include "pty_session.h"

namespace {

using namespace std::chrono_literals;
using qx::bench::PtySession;

constexpr int kColumns = 100;
constexpr int kRows = 50;
constexpr auto kSettled = 100ms;

// Each iteration a new process, timed from its start to the last byte of its first screen.
void TimeStart(benchmark::State& state, const std::vector<std::string>& argv, const std::string& quit) {
  for (auto _ : state) {
    PtySession session(argv, kColumns, kRows);
    const auto drawn = session.Started() ? session.Settle(kSettled, 10000ms) : std::nullopt;
    if (!drawn && !quit.empty()) {
      state.SkipWithError("nothing drawn within 10 s");
      break;
    }
    state.SetIterationTime(qx::bench::Seconds(session.StartedAt(), drawn.value_or(session.StartedAt())));
    if (!quit.empty()) session.Send(quit);
    session.AwaitEnd();
  }
}

void BM_Baseline_TrueInPty(benchmark::State& state) {
  for (auto _ : state) {
    PtySession session({"/bin/true"}, kColumns, kRows);
    const auto ended = session.AwaitEnd();
    state.SetIterationTime(qx::bench::Seconds(session.StartedAt(), ended.value_or(session.StartedAt())));
  }
}

void BM_Baseline_LessFirstScreen(benchmark::State& state) {
  TimeStart(state, {"/usr/bin/less", QX_LESS_FILE}, "q");
}

void BM_HostColdStartToSettledFrame(benchmark::State& state) {
  TimeStart(state, {QXDRM_HOST}, "\x1b[21~");  // F10: every window closed, the end
}

// Esc on the menu, its only window: from the key to the host's last byte, the terminal given
// back and every thread joined.
void BM_HostEscapeClosesMenuToEnd(benchmark::State& state) {
  for (auto _ : state) {
    PtySession session({QXDRM_HOST}, kColumns, kRows);
    if (!session.Started() || !session.Settle(kSettled, 10000ms)) {
      state.SkipWithError("nothing drawn within 10 s");
      break;
    }
    const auto sent = session.Send("\x1b");
    const auto ended = session.AwaitEnd();
    if (!ended) {
      state.SkipWithError("the host did not end within 10 s");
      break;
    }
    state.SetIterationTime(qx::bench::Seconds(sent, *ended));
  }
}

using qx::bench::WithSpread;
BENCHMARK(BM_Baseline_TrueInPty)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond)->Apply(
    [](auto* b) { WithSpread(b); });
BENCHMARK(BM_Baseline_LessFirstScreen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond)->Apply(
    [](auto* b) { WithSpread(b); });
BENCHMARK(BM_HostColdStartToSettledFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond)->Apply(
    [](auto* b) { WithSpread(b); });
BENCHMARK(BM_HostEscapeClosesMenuToEnd)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)->Apply(
    [](auto* b) { WithSpread(b); });

}  // namespace

BENCHMARK_MAIN();
