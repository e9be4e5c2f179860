// The same cycle in processes of their own, one thread each, all running at once: what the
// machine gives to menus that share nothing at all, not even an address space or thread 1.
// The threads' figure is read against it: what they lose beyond it is what they share.
#pragma once

#include <benchmark/benchmark.h>

namespace qx::bench {

using CycleEntry = void (*)();

// The option that makes the program a worker: CycleWorker instead of the benchmarks.
inline constexpr const char* kCycleWorkerOption = "--qx-cycle-worker";

// A worker's life, on the process's first thread: warm up, say it is ready on stdout, wait for
// the go on stdin, run cycles for a fixed time, then write "<cycles> <seconds>". Returns the
// process's exit status.
int CycleWorker(CycleEntry cycle);

// Starts state.range(0) workers of this program, lets them go at once; items/s is the
// cycles per second of all of them together.
void BM_Baseline_CyclesInProcesses(benchmark::State& state);

}  // namespace qx::bench
