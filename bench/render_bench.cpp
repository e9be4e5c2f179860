// One frame of the menu in the terminal, without the terminal: the billing menu's snapshot as
// it opened (the module run headless) composed into the grids a terminal keeps from frame to
// frame, its CPU time and what it allocates; beside it, the floor (every cell of a grid that
// size cleared once) and the same frame into new grids each time.
#include <dlfcn.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "baseline.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/threads.h"
#include "qx/terminal/layout.h"
#include "qx/testing/allocation_count.h"

namespace {

class Capture : public qx::runtime::Presenter {
 public:
  void Publish(std::shared_ptr<const qx::runtime::WindowSnapshot> snapshot) override {
    std::lock_guard lock(mutex_);
    latest_ = std::move(snapshot);
  }
  void Closed(std::int32_t) override {}
  std::int32_t Ask(const qx::runtime::MessageRequest& request) override {
    return request.default_button != 0 ? request.default_button : qx::runtime::button::kOk;
  }
  std::shared_ptr<const qx::runtime::WindowSnapshot> Latest() {
    std::lock_guard lock(mutex_);
    return latest_;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const qx::runtime::WindowSnapshot> latest_;
};

// The menu as it opened, run once headless.
std::shared_ptr<const qx::runtime::WindowSnapshot> MenuSnapshot() {
  static std::shared_ptr<const qx::runtime::WindowSnapshot> snapshot = [] {
    void* module = dlopen(QXDRM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto* tree_app = module != nullptr ? reinterpret_cast<void (*)()>(dlsym(module, "QXDRM:TREEAPP")) : nullptr;
    if (tree_app == nullptr) {
      std::fprintf(stderr, "bench_render: %s\n", dlerror());
      std::exit(1);
    }
    Capture capture;
    qx::runtime::SetPresenter(&capture);
    std::thread menu(tree_app);
    // The menu tells thread 1 once it has opened; it publishes what it shows then.
    while (!qx::runtime::WaitNotification(std::chrono::seconds(10))) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto latest = capture.Latest();
    qx::runtime::Input close;
    close.kind = qx::runtime::Input::Kind::kClose;
    qx::runtime::PostInput(latest->window_id, close);
    menu.join();
    qx::runtime::SetPresenter(nullptr);
    return latest;
  }();
  return snapshot;
}

constexpr int kColumns = 100;
constexpr int kRows = 50;

qx::terminal::Frame MenuFrame(const qx::runtime::WindowSnapshot& menu) {
  qx::terminal::Frame frame;
  frame.windows.push_back(&menu);
  frame.view.focus = menu.focus;
  frame.status = "Iniciado QXDRM:TREEAPP en el hilo 2";
  return frame;
}

long CountAllocations(benchmark::State& state, long before) {
  const long made = qx::testing::AllocationCount() - before;
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
  return made;
}

// As the terminal draws it: into the grids kept from the frame before.
void BM_RenderMenu(benchmark::State& state) {
  const auto menu = MenuSnapshot();
  const qx::terminal::Frame frame = MenuFrame(*menu);
  qx::terminal::Canvas canvas;
  qx::terminal::Compose(frame, kColumns, kRows, canvas);
  const long before = qx::testing::AllocationCount();
  for (auto _ : state) {
    const qx::terminal::Grid& grid = qx::terminal::Compose(frame, kColumns, kRows, canvas);
    benchmark::DoNotOptimize(&grid);
  }
  // Kept grids and texts: a frame like the one before allocates nothing, or the row fails.
  if (CountAllocations(state, before) != 0) state.SkipWithError("a frame of the unchanged menu allocated");
}

// Into new grids each time, as every frame was drawn before they were kept.
void BM_RenderMenuIntoNewGrids(benchmark::State& state) {
  const auto menu = MenuSnapshot();
  const qx::terminal::Frame frame = MenuFrame(*menu);
  const long before = qx::testing::AllocationCount();
  for (auto _ : state) {
    qx::terminal::Grid grid = qx::terminal::Compose(frame, kColumns, kRows);
    benchmark::DoNotOptimize(&grid);
  }
  CountAllocations(state, before);
}

// The floor: every cell of a grid that size written once (cleared), the least a frame does.
void BM_Baseline_ClearGrid(benchmark::State& state) {
  qx::terminal::Grid grid(kColumns, kRows);
  for (auto _ : state) {
    grid.Reset(kColumns, kRows);
    benchmark::DoNotOptimize(&grid);
    benchmark::ClobberMemory();
  }
}

using qx::bench::WithSpread;
BENCHMARK(BM_Baseline_ClearGrid)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_RenderMenu)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_RenderMenuIntoNewGrids)->Apply([](auto* b) { WithSpread(b); });

}  // namespace

int main(int argc, char** argv) {
  MenuSnapshot();  // before the benchmarks' own threads
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
