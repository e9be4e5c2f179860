// The menu model's routines on one call's list, answered by the real platform (the host's
// globals, KPZ71 and QXRB) with the journal off: building the list, collapsing it (with the
// redisplay it ends with) and the search without a hit and with its only hit at the end.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "baseline.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/window.h"
#include "qx/siblings/qxrb.h"
#include "qxdrm/host/platform_services.h"
#include "qxdrm/menu/catalogue.h"
#include "qxdrm/menu/tree_operations.h"
#include "qxdrm/window/bindings.h"
#include "qxdrm/window/tree_app_definition.h"

namespace {

using namespace qxdrm;
namespace rt = qx::runtime;

// Takes every snapshot and drops it; answers No to the search's question.
class DroppingPresenter : public rt::Presenter {
 public:
  void Publish(std::shared_ptr<const rt::WindowSnapshot> snapshot) override {
    benchmark::DoNotOptimize(snapshot.get());
  }
  void Closed(std::int32_t) override {}
  std::int32_t Ask(const rt::MessageRequest&) override { return rt::button::kNo; }
};

// One call's list, search variables and open window, as TreeApp binds them.
struct Menu {
  menu::MenuList list;
  qx::Text<1> verifica{"1"};
  qx::Text<255> find;
  std::uint8_t exact = 0;
  std::int32_t fila = 0;
  window::MenuRows rows{list};
  rt::Window window{window::TreeAppDefinition(),
                    {{window::kList1, &rows, nullptr}, {window::kList2, &rows, nullptr}}};
  menu::Catalogue catalogue{list, verifica, host::PlatformServices()};
  menu::TreeOperations tree{list, {find, exact, fila}, window, {window::kList1, window::kFind}};

  Menu() {
    window.Open();
    (void)window.NextEvent();  // takes the opening event, so only what a search posts is queued
    catalogue.CargarMenu();
  }
  // Takes what the searches posted, so the queue does not grow.
  void Drain(std::int64_t posted) {
    for (std::int64_t i = 0; i < posted; ++i) (void)window.NextEvent();
  }
};

void BM_CargarMenu(benchmark::State& state) {
  Menu menu;
  for (auto _ : state) {
    menu.list.Free();
    menu.catalogue.CargarMenu();
    benchmark::DoNotOptimize(menu.list.Count());
  }
  state.counters["entries"] = menu.list.Count();
}

void BM_ContraerTodo(benchmark::State& state) {
  Menu menu;
  for (auto _ : state) menu.tree.ContraerTodo();
}

void BM_BuscarOpcionWithoutHit(benchmark::State& state) {
  Menu menu;
  menu.find = "no hay tal opcion";
  for (auto _ : state) {
    menu.window.Select(window::kList1, 0);
    menu.tree.BuscarOpcion();
  }
}

void BM_BuscarOpcionHitAtEnd(benchmark::State& state) {
  Menu menu;
  const auto entries = menu.list.Entries();
  menu.find = entries.back().TEXTO.Trimmed();
  constexpr std::int64_t kBatch = 1024;
  std::int64_t posted = 0;
  for (auto _ : state) {
    menu.window.Select(window::kList1, 0);
    menu.tree.BuscarOpcion();
    if (++posted == kBatch) {
      state.PauseTiming();
      menu.Drain(posted);
      posted = 0;
      state.ResumeTiming();
    }
  }
  menu.Drain(posted);
}

using qx::bench::WithSpread;
BENCHMARK(qx::bench::BM_Baseline_CopyCatalogueRows)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_CargarMenu)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_ContraerTodo)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_BuscarOpcionWithoutHit)->Apply([](auto* b) { WithSpread(b); });
BENCHMARK(BM_BuscarOpcionHitAtEnd)->Apply([](auto* b) { WithSpread(b); });

}  // namespace

int main(int argc, char** argv) {
  DroppingPresenter presenter;
  rt::SetPresenter(&presenter);
  qx::siblings::qxrb::SetVariable(menu::kSuministrosVariable, "1");  // all 39 entries
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rt::SetPresenter(nullptr);
  return 0;
}
