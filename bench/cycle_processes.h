// The same work in processes of their own, one opener each, all running at once: what the
// machine gives to menus that share nothing at all, not even an address space or thread 1.
// The threads' figure is read against it: what they lose beyond it is what they share.
#pragma once

#include <benchmark/benchmark.h>

namespace qx::bench {

// Runs `count` of a worker's units of work in turn; false when one failed.
using Batch = bool (*)(int count);

// The option that makes the program a worker: CycleWorker instead of the benchmarks, followed
// by the name of the work (WorkerBatch).
inline constexpr const char* kCycleWorkerOption = "--qx-cycle-worker";

// The work a worker does, by its name: "cycle", the in-band TreeApp cycle; "host-path", menus
// opened the host's way; "empty", empty procedures started through the runtime. Nullptr for
// any other name.
Batch WorkerBatch(const char* name);

// A worker's life, on the process's first thread: warm up, say it is ready on stdout, wait for
// the go on stdin, run its work for a fixed time, then write "<units> <seconds>". Returns the
// process's exit status.
int CycleWorker(Batch batch);

// Starts state.range(0) workers of this program doing `work` (a WorkerBatch name), lets them
// go at once; items/s is the units per second of all of them together.
void BM_Baseline_InProcesses(benchmark::State& state, const char* work);

// One new worker process a sample, doing `work` ("init-main" or "init-thread") once and
// writing "<seconds> <baseline seconds>": the time is the first, the second a counter
// (baseline_us, the median of the process's first thread started and joined).
void BM_InitInFreshProcess(benchmark::State& state, const char* work);

}  // namespace qx::bench
