// The module through its exported entry points, loaded as a host loads it, with the journal
// off: first a menu opened the host's way (host_path.h) on 1 to 16 openers at once, beside
// plain threads and as many processes; then the in-band cycle (TREEAPP again and again on one
// long-lived thread, closed from inside its own Publish), INIT in fresh processes, a look at an
// empty box after many senders, and what an open menu costs in memory with 1000 of them open.
// As in a host, thread 1 reads what the menus tell it while they run.
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "baseline.h"
#include "closing_presenter.h"
#include "cycle_processes.h"
#include "host_path.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/threads.h"

namespace {

using TreeAppEntry = void (*)();
using InitEntry = void (*)(void*, void*);

void* Load() {
  void* module = dlopen(QXDRM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "bench_module: %s\n", dlerror());
    std::exit(1);
  }
  return module;
}

template <typename Entry>
Entry Symbol(void* module, const char* name) {
  auto entry = reinterpret_cast<Entry>(dlsym(module, name));
  if (entry == nullptr) {
    std::fprintf(stderr, "bench_module: no %s\n", name);
    std::exit(1);
  }
  return entry;
}

// Loaded once for the cycles: loading is not what they measure.
TreeAppEntry TreeApp() {
  static TreeAppEntry entry = Symbol<TreeAppEntry>(Load(), "QXDRM:TREEAPP");
  return entry;
}

qx::bench::HostPathPresenter& Closing() {
  static qx::bench::HostPathPresenter presenter;
  return presenter;
}

// Every menu tells thread 1, the host's, that it opened. Here, as in a host, thread 1 is not
// one of those that run menus: it reads its notifications while they run (see main), so that
// a run neither piles them up in memory nor times their reading as the menus' work.
// In band: no real menu runs so, but it is the module's own cost with nothing around it.
void BM_InBandCycle(benchmark::State& state) {
  const TreeAppEntry tree_app = TreeApp();
  for (auto _ : state) tree_app();
  state.SetItemsProcessed(state.iterations());
}

// The same on each of several threads at once; items/s is cycles per second in all.
void BM_InBandCyclesOnThreads(benchmark::State& state) { BM_InBandCycle(state); }

// A worker process's INIT, the first of its process, on thread 1 as the host calls it or on a
// new thread; beside it, timed the same way in the same process before the module is loaded,
// the process's first thread started and joined. Writes "<init seconds> <thread seconds>".
int InitWorker(bool on_thread) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  std::thread([] {}).join();
  const std::chrono::duration<double> thread_took = Clock::now() - start;
  const auto init = Symbol<InitEntry>(Load(), "QXDRM:INIT");
  std::chrono::duration<double> took{};
  const auto timed = [&] {
    const auto from = Clock::now();
    init(nullptr, nullptr);
    took = Clock::now() - from;
  };
  if (on_thread) {
    std::thread(timed).join();
  } else {
    timed();
  }
  std::printf("%.9f %.9f\n", took.count(), thread_took.count());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// A thread's look at its box with nothing in it, after `senders` threads at once each posted
// one notification to it (all read since): what thread 1 pays at every look, in a host that
// once ran that many menus at once. Each repetition's box is a new thread's.
void BM_LookAtEmptyBox(benchmark::State& state) {
  const int senders = static_cast<int>(state.range(0));
  constexpr int kLooks = 10000;
  for (auto _ : state) {
    std::chrono::duration<double> took{};
    std::thread owner([&] {
      const std::int32_t self = qx::runtime::ThreadNumber();
      std::mutex mutex;
      std::condition_variable go;
      bool release = false;
      std::atomic<int> posted{0};
      std::vector<std::thread> threads;
      for (int i = 0; i < senders; ++i) {
        threads.emplace_back([&] {
          qx::runtime::Notify(self, 1, 0);
          posted.fetch_add(1);
          std::unique_lock lock(mutex);
          go.wait(lock, [&] { return release; });
        });
      }
      while (posted.load() < senders) std::this_thread::yield();
      {
        std::lock_guard lock(mutex);
        release = true;
      }
      go.notify_all();
      for (std::thread& t : threads) t.join();
      while (qx::runtime::TakeNotification()) {
      }
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kLooks; ++i) benchmark::DoNotOptimize(qx::runtime::TakeNotification());
      took = (std::chrono::steady_clock::now() - start) / kLooks;
    });
    owner.join();
    state.SetIterationTime(took.count());
  }
}

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::size_t Rss() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

constexpr int kMenus = 1000;

// 1000 threads, each with a menu open, against 1000 threads that only wait: the difference is
// what the menus cost. Reported per menu as counters.
void BM_MemoryPerOpenMenu(benchmark::State& state) {
  const TreeAppEntry tree_app = TreeApp();
  qx::bench::ClosingPresenter keeping(false);
  for (auto _ : state) {
    // The idle threads' own cost, with the same stacks as the menus' threads.
    std::mutex mutex;
    std::condition_variable go;
    bool release = false;
    const std::size_t heap0 = HeapInUse(), rss0 = Rss();
    std::vector<std::thread> idle;
    for (int i = 0; i < kMenus; ++i) {
      idle.emplace_back([&] {
        std::unique_lock lock(mutex);
        go.wait(lock, [&] { return release; });
      });
    }
    const std::size_t idle_heap = HeapInUse() - heap0, idle_rss = Rss() - rss0;
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    go.notify_all();
    for (std::thread& t : idle) t.join();

    qx::runtime::SetPresenter(&keeping);
    const std::size_t heap1 = HeapInUse(), rss1 = Rss();
    std::vector<std::thread> menus;
    for (int i = 0; i < kMenus; ++i) menus.emplace_back(tree_app);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (keeping.OpenCount() < kMenus && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last ones settle
    const std::size_t menus_heap = HeapInUse() - heap1, menus_rss = Rss() - rss1;
    const std::size_t opened = keeping.OpenCount();
    for (std::int32_t id : keeping.OpenWindows()) {
      qx::runtime::Input close;
      close.kind = qx::runtime::Input::Kind::kClose;
      qx::runtime::PostInput(id, close);
    }
    for (std::thread& t : menus) t.join();
    qx::runtime::SetPresenter(&Closing());

    if (opened != kMenus) state.SkipWithError("not every menu opened within 60 s");
    state.counters["menus"] = static_cast<double>(opened);
    state.counters["heap_per_menu"] = static_cast<double>(menus_heap - idle_heap) / kMenus;
    state.counters["rss_per_menu"] = (static_cast<double>(menus_rss) - idle_rss) / kMenus;
    state.counters["rss_per_idle_thread"] = static_cast<double>(idle_rss) / kMenus;
  }
}

bool InBandCycles(int count) {
  const TreeAppEntry tree_app = TreeApp();
  for (int i = 0; i < count; ++i) tree_app();
  return true;
}

using qx::bench::BM_Baseline_InProcesses;
using qx::bench::BM_InitInFreshProcess;
using qx::bench::WithSpread;
// The host's path first: one opener, then 8 and 16 at once, against the floor on as many
// threads and the same openers in as many processes.
BENCHMARK(qx::bench::BM_HostPathMenus)
    ->Threads(1)->Threads(8)->Threads(16)->UseRealTime()->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(qx::bench::BM_Baseline_PlainThreadHandOff)
    ->Threads(1)->Threads(8)->Threads(16)->UseRealTime()->Apply([](auto* b) { WithSpread(b); });
BENCHMARK_CAPTURE(BM_Baseline_InProcesses, HostPathMenus, "host-path")
    ->ArgName("processes")->Arg(1)->Arg(8)->Arg(16)
    ->Iterations(1)->UseManualTime()->Apply([](auto* b) { WithSpread(b); });
// What the runtime's own start and end of a thread cost, with nothing run on it.
BENCHMARK(qx::bench::BM_RuntimeEmptyProcedure)
    ->Threads(1)->Threads(8)->Threads(16)->UseRealTime()->Apply([](auto* b) { WithSpread(b); });
BENCHMARK_CAPTURE(BM_Baseline_InProcesses, RuntimeEmptyProcedure, "empty")
    ->ArgName("processes")->Arg(1)->Arg(8)->Arg(16)
    ->Iterations(1)->UseManualTime()->Apply([](auto* b) { WithSpread(b); });

BENCHMARK(qx::bench::BM_Baseline_CopyCatalogueRows)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_InBandCycle)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_InBandCyclesOnThreads)
    ->Threads(1)->Threads(2)->Threads(4)->Threads(8)->Threads(16)
    ->UseRealTime()->Apply([](auto* b) { WithSpread(b); });
// What the machine itself gives on many threads, for the row above to be read against: the
// copy of the 39 rows on each thread at once, sharing nothing but the allocator and the caches.
BENCHMARK(qx::bench::BM_Baseline_CopyCatalogueRows)
    ->Name("BM_Baseline_CopyCatalogueRowsOnThreads")
    ->Threads(1)->Threads(8)->Threads(16)
    ->UseRealTime()->Apply([](auto* b) { WithSpread(b); });
// The machine's own limit for the rows of threads: as many processes at once, sharing nothing.
BENCHMARK_CAPTURE(BM_Baseline_InProcesses, InBandCycles, "cycle")
    ->ArgName("processes")->Arg(1)->Arg(8)->Arg(16)
    ->Iterations(1)->UseManualTime()->Apply([](auto* b) { WithSpread(b); });
// INIT runs once a process: each sample is a new process's first (see InitWorker).
BENCHMARK_CAPTURE(BM_InitInFreshProcess, OnThread1, "init-main")
    ->UseManualTime()->Iterations(30)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK_CAPTURE(BM_InitInFreshProcess, OnNewThread, "init-thread")
    ->UseManualTime()->Iterations(30)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_LookAtEmptyBox)->ArgName("senders")->Arg(1)->Arg(1000)->Iterations(3)
    ->UseManualTime()->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_MemoryPerOpenMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace qx::bench {

Batch WorkerBatch(const char* name) {
  const std::string_view work = name;
  if (work == "cycle") return &InBandCycles;
  if (work == "host-path") return &OpenMenus;
  if (work == "empty") return &StartEmptyProcedures;
  return nullptr;
}

}  // namespace qx::bench

int main(int argc, char** argv) {
  qx::runtime::SetPresenter(&Closing());
  if (argc == 3 && std::string_view(argv[1]) == qx::bench::kCycleWorkerOption) {
    const std::string_view work = argv[2];
    int status = 1;
    if (work == "init-main" || work == "init-thread") {
      status = InitWorker(work == "init-thread");  // before anything loads the module
    } else if (const qx::bench::Batch batch = qx::bench::WorkerBatch(argv[2])) {
      qx::bench::SetHostPathMenu(TreeApp());
      status = qx::bench::CycleWorker(batch);
    }
    qx::runtime::SetPresenter(nullptr);
    return status;
  }
  qx::bench::SetHostPathMenu(TreeApp());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The benchmarks run on a thread of their own; this one is thread 1, which reads what the
  // menus tell it as a host's first thread does, looking every little while rather than
  // waiting, so that no menu pays for waking it.
  std::atomic<bool> done{false};
  std::thread runs([&done] {
    benchmark::RunSpecifiedBenchmarks();
    done.store(true);
  });
  while (!done.load()) {
    while (qx::runtime::TakeNotification()) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  runs.join();
  while (qx::runtime::TakeNotification()) {
  }
  benchmark::Shutdown();
  qx::runtime::SetPresenter(nullptr);
  return 0;
}
