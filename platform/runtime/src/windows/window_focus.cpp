// What a window shows besides its data, kept whole by the window itself: where the focus is,
// which row a tree shows selected, whether a later window of its thread holds it.
#include <algorithm>

#include "list_format.h"
#include "qx/text.h"
#include "tree_paths.h"
#include "window_state.h"

namespace qx::runtime {

bool Window::State::Visible(std::int32_t control) const {
  // Bounded by the number of controls, so a definition whose parents go round cannot hang.
  std::int32_t at = control;
  for (std::size_t steps = 0; at != kWindowControl && steps <= controls.size(); ++steps) {
    const ControlState* c = Find(at);
    if (c == nullptr || c->definition == nullptr) return false;
    if (Flag(at, prop::kHide)) return false;
    at = c->definition->parent;
  }
  return true;
}

bool Window::State::TakesFocus(std::int32_t control) const {
  const ControlState* c = Usable(control);
  return c != nullptr && c->definition->kind != ControlKind::kSheet &&
         c->definition->kind != ControlKind::kTab;
}

std::int32_t Window::State::NextFocus(std::int32_t from, bool forward) const {
  // Round the controls in the window's order from `from`'s place (before the first, or after
  // the last, for one that takes no focus), without a list made for it: a window opens with
  // its focus on none and looks for the first every time.
  const auto n = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t at = forward ? -1 : n;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (controls[static_cast<std::size_t>(i)].first == from && from != kWindowControl) at = i;
  }
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    const std::ptrdiff_t i = ((forward ? at + step : at - step) % n + n) % n;
    const std::int32_t number = controls[static_cast<std::size_t>(i)].first;
    if (number != kWindowControl && TakesFocus(number)) return number;
  }
  return 0;
}

void Window::State::FocusOn(std::int32_t control, bool select_text, std::int32_t cursor) {
  ControlState* c = Find(control);
  if (c == nullptr || c->definition == nullptr) return;
  const bool moved = control != focus;
  focus = control;
  stale = true;
  if (c->definition->kind != ControlKind::kEntry || c->field == nullptr) return;
  if (select_text && moved) {
    // As on the desktop: tabbing into an entry selects its text, and typing replaces it.
    const auto end = static_cast<std::int32_t>(TrimRight(c->field->Value()).size());
    c->selection_start = 0;
    c->selection_end = end;
    c->cursor = end;
  } else if (!select_text) {
    c->cursor = cursor;
    c->selection_start = c->selection_end = 0;
  }
}

bool Window::State::SelectionToShown(ControlState& c) {
  if (c.list == nullptr || c.selected == 0 || !IsTreeFormat(c.definition->list_format)) return false;
  const SharedRows rows = Rows(*c.list);
  std::vector<RowShape> shapes;
  ShapeRows(rows.Get(), true, c.revealed, shapes);
  // Up to the nearest row shown above it: the closed branch that holds it.
  std::int32_t row = std::min<std::int32_t>(c.selected, static_cast<std::int32_t>(shapes.size()));
  while (row >= 1 && !shapes[static_cast<std::size_t>(row - 1)].shown) {
    const std::int32_t depth = shapes[static_cast<std::size_t>(row - 1)].depth;
    do {
      --row;
    } while (row >= 1 && shapes[static_cast<std::size_t>(row - 1)].depth >= depth);
  }
  if (row == c.selected || row < 1) return false;
  const std::int32_t revealed = c.revealed;  // what the tree shows stays as it is
  SetSelection(c, row);
  c.revealed = revealed;
  return true;
}

void Window::State::Settle() {
  for (auto& [number, c] : controls) {
    if (c.IsList()) SelectionToShown(c);
  }
  if (!TakesFocus(focus)) {
    const std::int32_t first = NextFocus(0, true);
    if (first != 0 || focus != 0) FocusOn(first, true);
    if (first == 0) focus = 0;
  }
}

void Window::State::Hold(bool now_held) {
  if (held == now_held) return;
  held = now_held;
  input_taken = std::max(input_taken, queue->SetHeld(now_held));
  // Shown at once, even while the thread defers its snapshots: a front end must not give
  // input to a window that refuses it, nor wait on one that takes it again.
  Publish();
}

}  // namespace qx::runtime
