/*
 * Reorders a stack of windows, by thread or by one turn, and returns the result.
 */
#include "qx/terminal/window_stack.h"

#include <algorithm>
#include <map>

namespace qx::terminal {

std::vector<Stacked> HoldersAbove(std::vector<Stacked> stack) {
  std::map<std::int32_t, std::vector<std::size_t>> places;  // a thread's places, bottom to top
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (stack[i].thread != 0) places[stack[i].thread].push_back(i);
  }
  // Windows are sorted only among their own thread's places: ids 5, 3, 2, with 3 on another
  // thread, become 2, 3, 5.
  for (const auto& [thread, at] : places) {
    std::vector<Stacked> windows;
    for (const std::size_t i : at) windows.push_back(stack[i]);
    std::sort(windows.begin(), windows.end(),
              [](const Stacked& a, const Stacked& b) { return a.window_id < b.window_id; });
    for (std::size_t k = 0; k < at.size(); ++k) stack[at[k]] = windows[k];
  }
  return stack;
}

std::vector<Stacked> Rotated(std::vector<Stacked> stack, bool forward) {
  if (stack.size() < 2) return stack;
  if (forward) {
    // Reversed, the last window comes first: 1, 2, 3 becomes 3, 1, 2.
    std::rotate(stack.rbegin(), stack.rbegin() + 1, stack.rend());
  } else {
    std::rotate(stack.begin(), stack.begin() + 1, stack.end());
  }
  return stack;
}

}  // namespace qx::terminal
