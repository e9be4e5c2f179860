// A menu opened the way qxdrm-host opens one: TREEAPP started on a new runtime thread, its first
// snapshot handed to a front end on another thread (the opener's, as the host's terminal is
// the thread that opens menus), the close posted back from there, and the opener going on once
// the menu's thread has told it ended. The floor is a plain thread started on a stack of the
// same size kept for it, one hand-off to the opener, one back, and a join.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "closing_presenter.h"

namespace qx::bench {

using MenuEntry = void (*)();

// The stack the host asks for its menus' threads.
inline constexpr std::uint32_t kHostMenuStack = 4 * 1024 * 1024;

// The benchmarks' presenter: a window whose thread was started for an opener goes to that
// opener; any other closes at once from its own thread, as ClosingPresenter does.
class HostPathPresenter : public ClosingPresenter {
 public:
  HostPathPresenter() : ClosingPresenter(true) {}
  void Publish(std::shared_ptr<const runtime::WindowSnapshot> snapshot) override;
  void Report(const runtime::Activity& activity) override;
};

// The menu the openers open: set once, before any benchmark runs.
void SetHostPathMenu(MenuEntry tree_app);

// One opener's run of `count` menus, each opened, handed, closed and ended in turn; false
// when one did not open. For the process workers.
bool OpenMenus(int count);
bool StartEmptyProcedures(int count);

// Menus opened the host's way, one after another on each benchmark thread.
void BM_HostPathMenus(benchmark::State& state);
// The floor: a plain thread on a kept stack of the same size, one hand-off each way, joined.
void BM_Baseline_PlainThreadHandOff(benchmark::State& state);
// An empty procedure started through the runtime, the opener going on at its end.
void BM_RuntimeEmptyProcedure(benchmark::State& state);

}  // namespace qx::bench
