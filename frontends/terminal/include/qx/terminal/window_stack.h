// How the terminal stacks the open windows. A window opened on a thread that already has one
// holds that thread's earlier windows until it closes: the thread runs the newest window's
// loop, as "Generar Ayuda sobre..." holds the menu. The newest window of a thread is never
// below its older ones, so the keys never go to a window whose thread cannot take them, to
// act later, when the one holding it is closed.
#pragma once

#include <cstdint>
#include <vector>

namespace qx::terminal {

struct Stacked {
  std::int32_t window_id = 0;  // window numbers grow as windows open
  std::int32_t thread = 0;     // 0: a thread of its own
};

// Bottom to top, as given, except that each thread's windows share the places they hold with
// the newest in the highest.
std::vector<Stacked> HoldersAbove(std::vector<Stacked> stack);

// F6 (forward: the top window goes to the bottom) or Shift+F6 (the bottom one comes to the
// top) of the windows as shown: every window comes up in turn, one held by another too,
// shown held.
std::vector<Stacked> Rotated(std::vector<Stacked> stack, bool forward);

}  // namespace qx::terminal
