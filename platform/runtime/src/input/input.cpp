// Input from a front end, applied on the window's own thread: each kind either changes the
// window and yields the event a person's action makes, or is dropped.
#include <algorithm>
#include <climits>
#include <vector>
#include <variant>

#include "qx/runtime/tree_shape.h"
#include "qx/text.h"
#include "windows/list_format.h"
#include "windows/tree_paths.h"
#include "windows/window_state.h"

namespace qx::runtime {

std::optional<CurrentEvent> Window::State::Take(const QueueItem& item) {
  std::optional<CurrentEvent> taken;
  if (const auto* posted = std::get_if<PostedEvent>(&item)) {
    const std::int32_t accepted = posted->event == event::kAccepted ? posted->control : 0;
    taken = CurrentEvent{posted->event, accepted, posted->control, 0};
    // One from another thread shows as handled in the snapshot published after its handler.
    input_taken = std::max(input_taken, posted->number);
    stale = stale || posted->number != 0;
  } else {
    const Input& input = std::get<Input>(item);
    // Taken or refused, it shows in the next snapshot, which a front end may wait for.
    input_taken = std::max(input_taken, input.number);
    stale = stale || input.number != 0;
    const std::int32_t focus_before = focus;
    taken = Apply(input);
    if (focus != focus_before) stale = true;
  }
  if (taken && taken->field != 0 && taken->event != event::kNewSelection) {
    ForgetRevealed(taken->field);
  }
  return taken;
}

// A button, check box or drop list worked: the path a selection revealed opens in the list, as a
// desktop tree keeps what it showed, so that ticking a box neither folds the tree nor moves its
// selection; one that redraws the tree from its levels (collapse all, expand all) then does so
// over it. An entry's (the search) leaves the tree as it was unless it selects a row, which
// reveals that one; so does a row moved to in a list, the tree's own or the drop list's, which
// the menu does not act on.
void Window::State::ForgetRevealed(std::int32_t field) {
  const ControlState* worked = Find(field);
  if (worked == nullptr || worked->definition == nullptr ||
      worked->definition->kind == ControlKind::kEntry) {
    return;
  }
  for (auto& [number, c] : controls) {
    if (number == field || c.revealed == 0) continue;
    if (c.list != nullptr) OpenPathTo(c, c.revealed);
    c.revealed = 0;
    stale = true;
  }
}

// A control a person can reach: it exists, and neither it nor a control that holds it (its
// tab, the tab's sheet) is hidden or disabled, as the front ends show it.
const ControlState* Window::State::Usable(std::int32_t control) const {
  const ControlState* c = Find(control);
  if (c == nullptr || c->definition == nullptr) return nullptr;
  // Bounded by the number of controls, so a definition whose parents go round cannot hang.
  std::int32_t at = control;
  for (std::size_t steps = 0; at != kWindowControl && steps <= controls.size(); ++steps) {
    if (Flag(at, prop::kHide) || Flag(at, prop::kDisable)) return nullptr;
    const ControlState* holder = Find(at);
    at = holder != nullptr && holder->definition != nullptr ? holder->definition->parent : kWindowControl;
  }
  return c;
}

bool Window::State::ChangeBranch(std::int32_t control, std::int32_t row, bool open) {
  ControlState* c = Usable(control);
  if (c == nullptr || c->list == nullptr || !IsTreeFormat(c->definition->list_format)) return false;
  const std::int32_t count = c->list->RowCount();
  if (row < 1 || row >= count) return false;  // the last row has no children
  // The person shapes the tree now: the branches a selection showed open become open in the
  // list, as a desktop tree expands them, so that what the person saw stays as it was.
  if (c->revealed != 0) {
    OpenPathTo(*c, c->revealed);
    c->revealed = 0;
    stale = true;
  }
  const std::int32_t level = c->list->Row(row).level;
  if (!HasChildren(level, c->list->Row(row + 1).level) || LevelClosed(level) != open) return false;
  const std::int32_t depth = LevelDepth(level);
  if (level == INT32_MIN) return false;  // no level of its depth opens it
  if (c->list->SetLevel(row, LevelWith(depth, open))) stale = true;
  // A branch closed over the selection takes it, as a desktop tree moves it up.
  return !open && SelectionToShown(*c);
}

void Window::State::OpenPathTo(ControlState& c, std::int32_t row) {
  for (const std::int32_t r : TreeAncestors(*c.list, row)) {
    const std::int32_t level = c.list->Row(r).level;
    if (LevelClosed(level) && level != INT32_MIN) c.list->SetLevel(r, LevelWith(LevelDepth(level), true));
  }
}

void Window::State::KeepRevealedOpen(ControlState& c, std::int32_t row) {
  if (c.revealed == 0 || row == c.revealed || c.list == nullptr ||
      !IsTreeFormat(c.definition->list_format)) {
    return;
  }
  const std::vector<std::int32_t> revealed_path = TreeAncestors(*c.list, c.revealed);
  // A branch on the path itself: the selection moves up to it and it shows closed, as when its
  // sign is clicked.
  if (std::find(revealed_path.begin(), revealed_path.end(), row) != revealed_path.end()) return;
  const std::vector<std::int32_t> on_path = TreeAncestors(*c.list, row);
  for (const std::int32_t r : revealed_path) {
    if (LevelClosed(c.list->Row(r).level) && std::find(on_path.begin(), on_path.end(), r) == on_path.end()) {
      OpenPathTo(c, c.revealed);
      stale = true;
      return;
    }
  }
}

std::optional<CurrentEvent> Window::State::Apply(const Input& input) {
  // Nobody can act on a window they cannot see, nor on one another window holds.
  if (Flag(kWindowControl, prop::kHide)) return std::nullopt;
  if (held && input.kind != Input::Kind::kResize) return std::nullopt;
  const std::int32_t n = input.control;
  switch (input.kind) {
    case Input::Kind::kAccept: {
      ControlState* c = Usable(n);
      if (c == nullptr) return std::nullopt;
      // A drop-down list accepted chooses the row its box shows, which may be the tree's.
      if (c->definition->kind == ControlKind::kDropList && c->box != 0 && c->box != c->selected) {
        SetSelection(*c, c->box);
      }
      FocusOn(n, false);
      return CurrentEvent{event::kAccepted, n, n, 0};
    }
    case Input::Kind::kSelect: {
      ControlState* c = Usable(n);
      if (c == nullptr || !c->IsList()) return std::nullopt;
      KeepRevealedOpen(*c, input.row);
      SetSelection(*c, input.row);
      FocusOn(n, false);
      return CurrentEvent{event::kNewSelection, 0, n, 0};
    }
    case Input::Kind::kSetText: {
      ControlState* c = Usable(n);
      if (c == nullptr || c->field == nullptr) return std::nullopt;
      c->field->SetValue(input.text);
      c->typed = input.text;
      FocusOn(n, false, input.cursor);
      c->selection_start = input.selection_start;
      c->selection_end = input.selection_end;
      stale = true;
      return std::nullopt;
    }
    case Input::Kind::kToggle: {
      ControlState* c = Usable(n);
      if (c == nullptr || c->field == nullptr || c->definition->kind != ControlKind::kCheck) {
        return std::nullopt;
      }
      const bool checked = SameTrimmed(c->field->Value(), c->definition->true_value);
      c->field->SetValue(checked ? c->definition->false_value : c->definition->true_value);
      FocusOn(n, false);
      return CurrentEvent{event::kAccepted, n, n, 0};
    }
    case Input::Kind::kKey:
      if (!std::binary_search(alert_keys.begin(), alert_keys.end(), input.key_code)) {
        return std::nullopt;
      }
      return CurrentEvent{event::kAlertKey, 0, 0, input.key_code};
    case Input::Kind::kClose:
      return CurrentEvent{event::kCloseWindow, 0, 0, 0};
    case Input::Kind::kOpenBranch:
    case Input::Kind::kCloseBranch:
      if (ChangeBranch(n, input.row, input.kind == Input::Kind::kOpenBranch)) {
        return CurrentEvent{event::kNewSelection, 0, n, 0};
      }
      return std::nullopt;
    case Input::Kind::kFocus:
      if (TakesFocus(n)) FocusOn(n, false, input.cursor);
      return std::nullopt;
    case Input::Kind::kFocusNext:
    case Input::Kind::kFocusPrevious:
      if (const std::int32_t to = NextFocus(focus, input.kind == Input::Kind::kFocusNext)) {
        FocusOn(to, true);
      }
      return std::nullopt;
    case Input::Kind::kResize: {
      if (!definition.resizable || input.width <= 0 || input.height <= 0) return std::nullopt;
      // The front end gives the room it has for the client area; a desktop window has a
      // smallest size too.
      Rect& rect = Find(kWindowControl)->rect;
      rect.width = std::clamp(input.width, kSmallestClientWidth, kLargestClientWidth);
      rect.height = std::clamp(input.height, kSmallestClientHeight, kLargestClientHeight);
      stale = true;
      return CurrentEvent{event::kSized, 0, 0, 0};
    }
  }
  return std::nullopt;
}

}  // namespace qx::runtime
