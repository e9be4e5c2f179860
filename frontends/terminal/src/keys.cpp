#include "qx/terminal/keys.h"

#include <algorithm>

#include "qx/cp1252.h"
#include "qx/front_end/drop_list.h"
#include "qx/front_end/focus.h"
#include "qx/front_end/list_rows.h"
#include "qx/runtime/hot_key.h"
#include "qx/runtime/tree_shape.h"
#include "qx/terminal/key_codes.h"
#include "qx/text.h"
#include "qx/utf8.h"

namespace qx::terminal {
namespace {

using runtime::ControlKind;
using runtime::ControlSnapshot;
using runtime::Input;
using runtime::WindowSnapshot;

constexpr std::int32_t kTab = 9;
constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kSpace = 32;
// xterm and tmux send Alt+F11 and Alt+F12 as F59 and F60 (Alt adds 48 to F1..F12).
constexpr std::int32_t kAltFunctionOffset = 48;

bool Is(const KeyPress& key, std::int32_t function_code) {
  return key.function_key && key.code == function_code;
}

bool IsChar(const KeyPress& key, std::int32_t c) { return !key.function_key && key.code == c; }

bool IsEnter(const KeyPress& key) {
  return !key.alt && (Is(key, KEY_ENTER) || IsChar(key, '\n') || IsChar(key, '\r'));
}

bool IsBackspace(const KeyPress& key) {
  return Is(key, KEY_BACKSPACE) || IsChar(key, 127) || IsChar(key, 8);
}

bool IsAltFunction(const KeyPress& key, int n) {
  return Is(key, KEY_F(n + kAltFunctionOffset)) || (key.alt && Is(key, KEY_F(n)));
}

Input Make(Input::Kind kind, std::int32_t control) {
  Input input;
  input.kind = kind;
  input.control = control;
  return input;
}

Input MakeRow(Input::Kind kind, std::int32_t control, std::int32_t row) {
  Input input = Make(kind, control);
  input.row = row;
  return input;
}

Decoded Handled(const View& view) {
  Decoded d;
  d.view = view;
  d.handled = true;
  return d;
}

Decoded Post(const View& view, Input input) {
  Decoded d = Handled(view);
  d.inputs.push_back(std::move(input));
  return d;
}

// The focus moves from the view's control to `to`: a list it leaves keeps where it was
// scrolled, a list it comes back to shows its rows where it left them.
void MoveScroll(const WindowSnapshot& s, View& view, std::int32_t to) {
  const ControlSnapshot* from = s.Control(view.focus);
  if (from != nullptr && from->kind == ControlKind::kList && view.scroll >= 0) {
    view.scrolls[view.focus] = {view.scroll, from->cursor_row};
  } else {
    view.scrolls.erase(view.focus);
  }
  const ControlSnapshot* list = s.Control(to);
  const auto kept = view.scrolls.find(to);
  const bool same_row = list != nullptr && kept != view.scrolls.end() && kept->second.row == list->cursor_row;
  view.scroll = same_row ? kept->second.first : -1;
  if (kept != view.scrolls.end()) view.scrolls.erase(kept);
}

// The view with the focus on `control`: nothing typed or chosen there yet, and an entry's
// whole text selected, so that typing replaces it.
View FocusOn(const WindowSnapshot& s, View view, std::int32_t control) {
  if (control == view.focus) return view;
  MoveScroll(s, view, control);
  view.focus = control;
  view.typing.reset();
  view.dropped = false;
  view.cursor = std::string::npos;
  const ControlSnapshot* c = s.Control(control);
  view.select_all = c != nullptr && c->kind == ControlKind::kEntry;
  return view;
}

// Tab and Shift+Tab: the window moves its focus by its own order.
Decoded MoveFocus(const View& view, bool forward) {
  return Post(view, Make(forward ? Input::Kind::kFocusNext : Input::Kind::kFocusPrevious, 0));
}

// The focus goes to `control` by a click that works nothing else there.
Input FocusInput(std::int32_t control, std::int32_t cursor = -1) {
  Input input = Make(Input::Kind::kFocus, control);
  input.cursor = cursor;
  return input;
}

// The row a list's selection moves to, or nullopt when the key does not move it.
std::optional<std::int32_t> ListMove(const KeyPress& key, const ControlSnapshot& list,
                                     std::int32_t from) {
  using front_end::RowMove;
  RowMove move = RowMove::kDown;
  if (Is(key, KEY_DOWN)) {
    move = RowMove::kDown;
  } else if (Is(key, KEY_UP)) {
    move = RowMove::kUp;
  } else if (Is(key, KEY_NPAGE)) {
    move = RowMove::kPageDown;
  } else if (Is(key, KEY_PPAGE)) {
    move = RowMove::kPageUp;
  } else if (Is(key, KEY_HOME)) {
    move = RowMove::kFirst;
  } else if (Is(key, KEY_END)) {
    move = RowMove::kLast;
  } else {
    return std::nullopt;
  }
  // A page: the rows the list shows, less one kept in view; a drop-down list's when dropped.
  const int shown = list.kind == ControlKind::kDropList ? DropRows(list) : CellsOf(list.rect).rows;
  return front_end::MoveRow(list, from, move, std::max(shown - 1, 1));
}

// Alt and the letter a control's text marks with "&" accept the control.
std::optional<std::int32_t> HotKeyControl(const WindowSnapshot& s, std::int32_t code) {
  if (code <= kSpace || code >= 0x7F) return std::nullopt;
  const char wanted = cp1252::Upper(std::string(1, static_cast<char>(code)))[0];
  for (const ControlSnapshot& c : s.controls) {
    if (!front_end::TakesFocus(s, c)) continue;
    const runtime::HotKeyText label = runtime::StripHotKey(c.text);
    if (label.hot < 0) continue;
    if (cp1252::Upper(label.text.substr(static_cast<std::size_t>(label.hot), 1))[0] == wanted) {
      return c.number;
    }
  }
  return std::nullopt;
}

bool IsPrintable(const KeyPress& key) {
  return !key.function_key && !key.alt && key.code >= kSpace && key.code != 127;
}

Decoded Choose(const ControlSnapshot& c, const View& view, std::int32_t row) {
  View next = view;
  next.scroll = -1;
  return Post(next, MakeRow(Input::Kind::kSelect, c.number, row));
}

// A letter on a drop-down list, dropped or not, moves its choice to the next row that starts
// with it, as the arrows move it; a letter no other row starts with does nothing.
Decoded ChooseByLetter(const KeyPress& key, const ControlSnapshot& c, const View& view) {
  const int byte = cp1252::FromCodePoint(static_cast<char32_t>(key.code));
  const std::optional<std::int32_t> row =
      byte < 0 ? std::nullopt : front_end::RowByLetter(c, CurrentRow(c, view), static_cast<char>(byte));
  return row ? Choose(c, view, *row) : Handled(view);
}

// The parent of a tree row: the nearest row before it that is less deep; 0 for a root.
std::int32_t ParentRow(const ControlSnapshot& list, std::int32_t row) {
  if (row < 1 || static_cast<std::size_t>(row) > list.shapes.size()) return 0;
  const std::int32_t depth = list.Shape(row).depth;
  for (std::int32_t r = row - 1; r >= 1; --r) {
    if (list.Shape(r).depth < depth) return r;
  }
  return 0;
}

// Right, Left, "+", "-" and "*" on a tree, as a tree control takes them; nullopt for any
// other key.
std::optional<Decoded> DecodeTreeKey(const KeyPress& key, const ControlSnapshot& c,
                                     const View& view) {
  const bool right = Is(key, KEY_RIGHT);
  const bool left = Is(key, KEY_LEFT);
  const bool plus = IsChar(key, '+');
  const bool minus = IsChar(key, '-');
  const bool star = IsChar(key, '*');
  if (!right && !left && !plus && !minus && !star) return std::nullopt;
  std::int32_t row = CurrentRow(c, view);
  const std::vector<std::int32_t> shown = VisibleRows(c);
  if (std::find(shown.begin(), shown.end(), row) == shown.end()) {
    // Nothing selected: the keys work on the first row shown.
    if (shown.empty()) return Handled(view);
    row = shown.front();
  }
  const runtime::RowShape shape = c.Shape(row);
  const bool branch = shape.children;
  const bool closed_in_list = runtime::LevelClosed(c.rows[static_cast<std::size_t>(row - 1)].level);
  if (star) {
    // The row's whole subtree: every branch closed in it, top down.
    Decoded d = Handled(view);
    for (std::int32_t r = row; static_cast<std::size_t>(r) <= c.rows.size(); ++r) {
      if (r > row && c.Shape(r).depth <= shape.depth) break;
      if (c.Shape(r).children && runtime::LevelClosed(c.rows[static_cast<std::size_t>(r - 1)].level)) {
        d.inputs.push_back(MakeRow(Input::Kind::kOpenBranch, c.number, r));
      }
    }
    return d;
  }
  if (plus || (right && branch && !shape.open)) {
    if (!branch || !closed_in_list) return Handled(view);
    return Post(view, MakeRow(Input::Kind::kOpenBranch, c.number, row));
  }
  if (minus || (left && branch && shape.open)) {
    // Shown open (on the way to a search hit, or in the list): it closes, and a selection
    // inside it moves up to it, as the window rules.
    if (!branch || !shape.open) return Handled(view);
    return Post(view, MakeRow(Input::Kind::kCloseBranch, c.number, row));
  }
  if (right) return branch ? Choose(c, view, row + 1) : Handled(view);
  const std::int32_t parent = ParentRow(c, row);
  return parent != 0 ? Choose(c, view, parent) : Handled(view);
}

}  // namespace

std::int32_t SearchEntry(const WindowSnapshot& s) { return front_end::FirstEntry(s); }

namespace {

Decoded SetText(const ControlSnapshot& c, View view, std::string text, std::size_t cursor) {
  view.select_all = false;
  view.cursor = cursor;
  view.typing = text;
  Input input = Make(Input::Kind::kSetText, c.number);
  input.text = std::move(text);
  input.cursor = static_cast<std::int32_t>(cursor);
  return Post(view, std::move(input));
}

Decoded DecodeEntryKey(const KeyPress& key, const ControlSnapshot& c, const View& view) {
  if (IsEnter(key)) {
    View next = view;
    next.typing.reset();
    next.select_all = false;
    next.cursor = std::string::npos;
    return Post(next, Make(Input::Kind::kAccept, c.number));
  }
  std::string text = view.typing ? *view.typing : std::string(TrimRight(c.value));
  // The blanks the cursor stands after are the person's, typed last, though the variable's
  // padding hides them.
  if (!view.typing && view.cursor != std::string::npos && view.cursor > text.size() &&
      view.cursor <= static_cast<std::size_t>(std::max(c.cursor, 0))) {
    text.resize(view.cursor, ' ');
  }
  std::size_t cursor = std::min(view.cursor, text.size());
  // The cursor is the window's: a move goes to it as input.
  const auto moved = [&](std::size_t to) {
    View next = view;
    next.select_all = false;
    next.cursor = to;
    return Post(next, FocusInput(c.number, static_cast<std::int32_t>(to)));
  };
  if (Is(key, KEY_LEFT)) return moved(view.select_all ? 0 : cursor == 0 ? 0 : cursor - 1);
  if (Is(key, KEY_RIGHT)) return moved(view.select_all ? text.size() : std::min(cursor + 1, text.size()));
  if (Is(key, KEY_HOME) || IsChar(key, 1)) return moved(0);  // Ctrl+A as in a shell
  if (Is(key, KEY_END) || IsChar(key, 5)) return moved(text.size());  // Ctrl+E
  const bool erase_back = IsBackspace(key);
  const bool erase_forward = Is(key, KEY_DC);
  if (view.select_all && (erase_back || erase_forward || IsPrintable(key))) {
    text.clear();
    cursor = 0;
    if (erase_back || erase_forward) return SetText(c, view, text, cursor);
  }
  if (erase_back) {
    if (cursor == 0) return Handled(view);
    text.erase(cursor - 1, 1);
    return SetText(c, view, std::move(text), cursor - 1);
  }
  if (erase_forward) {
    if (cursor >= text.size()) return Handled(view);
    text.erase(cursor, 1);
    return SetText(c, view, std::move(text), cursor);
  }
  if (IsChar(key, 21)) {  // Ctrl+U: what lies before the cursor goes
    text.erase(0, cursor);
    return SetText(c, view, std::move(text), 0);
  }
  if (!IsPrintable(key)) return {};
  const std::string typed = FromUtf8(EncodeUtf8(static_cast<char32_t>(key.code)));
  text.insert(cursor, typed);
  return SetText(c, view, std::move(text), cursor + typed.size());
}

// A search starts: the focus goes to the search entry, whose text the key begins anew ("/"
// with an empty text).
Decoded StartSearch(const KeyPress& key, const WindowSnapshot& s, const View& view) {
  const std::int32_t entry = SearchEntry(s);
  if (entry == 0) return {};
  const View next = FocusOn(s, view, entry);
  const std::string typed =
      IsChar(key, '/') ? std::string() : FromUtf8(EncodeUtf8(static_cast<char32_t>(key.code)));
  return SetText(*s.Control(entry), next, typed, typed.size());
}

Decoded DecodeForControl(const KeyPress& key, const WindowSnapshot& s, const ControlSnapshot& c,
                         const View& view) {
  switch (c.kind) {
    case ControlKind::kList:
    case ControlKind::kDropList: {
      if (c.kind == ControlKind::kDropList) {
        // F4 and Alt+Down drop the list, as on the desktop; Escape and Enter put it away.
        if (IsFunctionKey(key, 4) || (key.alt && Is(key, KEY_DOWN))) {
          View next = view;
          next.dropped = !view.dropped;
          return Handled(next);
        }
        if (view.dropped && IsChar(key, kEscape) && !key.alt) {
          View next = view;
          next.dropped = false;
          return Handled(next);
        }
      }
      if (IsEnter(key)) {
        View next = view;
        next.dropped = false;
        // A drop-down list accepted chooses the row its box shows: the window's rule.
        return Post(next, Make(Input::Kind::kAccept, c.number));
      }
      if (c.tree) {
        if (auto tree = DecodeTreeKey(key, c, view)) return std::move(*tree);
      }
      if (const auto row = ListMove(key, c, CurrentRow(c, view))) return Choose(c, view, *row);
      if (c.kind == ControlKind::kDropList && IsPrintable(key)) return ChooseByLetter(key, c, view);
      if (c.tree && IsPrintable(key)) return StartSearch(key, s, view);
      return {};
    }
    // Space presses a button or ticks a box; any other letter typed there starts a search.
    case ControlKind::kButton:
      if (IsEnter(key) || IsChar(key, kSpace)) return Post(view, Make(Input::Kind::kAccept, c.number));
      return IsPrintable(key) ? StartSearch(key, s, view) : Decoded{};
    case ControlKind::kCheck:
      if (IsEnter(key) || IsChar(key, kSpace)) return Post(view, Make(Input::Kind::kToggle, c.number));
      return IsPrintable(key) ? StartSearch(key, s, view) : Decoded{};
    case ControlKind::kEntry:
      return DecodeEntryKey(key, c, view);
    case ControlKind::kSheet:
    case ControlKind::kTab:
      return {};
  }
  return {};
}

Decoded DecodeWindowKey(const KeyPress& key, const WindowSnapshot& snapshot, const View& view) {
  // F11 and F12 alone stand in for Alt+F11 and Alt+F12, which desktops often keep.
  if (IsAltFunction(key, 11) || IsFunctionKey(key, 11)) {
    Input input = Make(Input::Kind::kKey, 0);
    input.key_code = runtime::key::kAltF11;
    return Post(view, std::move(input));
  }
  if (IsAltFunction(key, 12) || IsFunctionKey(key, 12)) {
    Input input = Make(Input::Kind::kKey, 0);
    input.key_code = runtime::key::kAltF12;
    return Post(view, std::move(input));
  }
  const ControlSnapshot* focused = snapshot.Control(view.focus);
  if (focused != nullptr && !front_end::TakesFocus(snapshot, *focused)) focused = nullptr;
  // Escape puts a dropped list away before it closes anything.
  if (focused != nullptr && view.dropped && IsChar(key, kEscape) && !key.alt) {
    return DecodeForControl(key, snapshot, *focused, view);
  }
  // Escape, or Alt+F4 as on the desktop, is the window's close box.
  if ((IsChar(key, kEscape) && !key.alt) || IsAltFunction(key, 4)) {
    return Post(view, Make(Input::Kind::kClose, 0));
  }
  if (IsChar(key, kTab) && !key.alt) return MoveFocus(view, true);
  if (Is(key, KEY_BTAB)) return MoveFocus(view, false);
  if (key.alt && !key.function_key) {
    if (const auto control = HotKeyControl(snapshot, key.code)) {
      return Post(FocusOn(snapshot, view, *control), Make(Input::Kind::kAccept, *control));
    }
    return {};
  }
  if (IsChar(key, '/') && (focused == nullptr || focused->kind != ControlKind::kEntry)) {
    return StartSearch(key, snapshot, view);
  }
  if (focused == nullptr) return IsPrintable(key) ? StartSearch(key, snapshot, view) : Decoded{};
  return DecodeForControl(key, snapshot, *focused, view);
}

}  // namespace

namespace {

Decoded DecodeMouseReport(const KeyPress& key, const WindowSnapshot& s, const View& view, const Hit& hit,
                          bool double_click) {
  constexpr int kWheelUp = 64;
  constexpr int kWheelDown = 65;
  constexpr int kWheelRows = 3;
  const KeyPress::Mouse& m = key.mouse;
  const ControlSnapshot* c = s.Control(hit.control);
  if (!Is(key, KEY_MOUSE) || m.release || m.drag || c == nullptr || !front_end::TakesFocus(s, *c)) return {};
  const bool list = c->kind == ControlKind::kList || (c->kind == ControlKind::kDropList && hit.dropped);
  if (m.button == kWheelUp || m.button == kWheelDown) {
    if (!list) return {};
    View next = FocusOn(s, view, c->number);
    next.dropped = hit.dropped;
    next.scroll = std::max(hit.first + (m.button == kWheelUp ? -kWheelRows : kWheelRows), 0);
    return c->number == s.focus ? Handled(next) : Post(next, FocusInput(c->number));
  }
  if (m.button != 0) return {};
  if (hit.dropped) {
    // A row of the dropped list is chosen as with Enter.
    if (hit.row == 0) return Handled(view);
    View next = view;
    next.dropped = false;
    next.scroll = -1;
    Decoded d = Post(next, MakeRow(Input::Kind::kSelect, c->number, hit.row));
    d.inputs.push_back(Make(Input::Kind::kAccept, c->number));
    return d;
  }
  const View focused = FocusOn(s, view, c->number);
  switch (c->kind) {
    case ControlKind::kButton:
      return Post(focused, Make(Input::Kind::kAccept, c->number));
    case ControlKind::kCheck:
      return Post(focused, Make(Input::Kind::kToggle, c->number));
    case ControlKind::kEntry: {
      // The cursor goes where the click is, as in a desktop edit control.
      View next = focused;
      next.select_all = false;
      next.cursor = hit.offset;
      return Post(next, FocusInput(c->number, static_cast<std::int32_t>(hit.offset)));
    }
    case ControlKind::kDropList: {
      View next = focused;
      next.dropped = !view.dropped || view.focus != c->number;
      return c->number == s.focus ? Handled(next) : Post(next, FocusInput(c->number));
    }
    case ControlKind::kList: {
      if (hit.row == 0) return c->number == s.focus ? Handled(focused) : Post(focused, FocusInput(c->number));
      if (hit.branch_sign) {
        Decoded d = Post(focused, MakeRow(c->Shape(hit.row).open ? Input::Kind::kCloseBranch
                                                                 : Input::Kind::kOpenBranch,
                                          c->number, hit.row));
        if (c->number != s.focus) d.inputs.insert(d.inputs.begin(), FocusInput(c->number));
        return d;
      }
      Decoded d = Choose(*c, focused, hit.row);
      d.view.scroll = focused.scroll;  // the row clicked stays under the pointer
      if (double_click) d.inputs.push_back(Make(Input::Kind::kAccept, c->number));
      return d;
    }
    case ControlKind::kSheet:
    case ControlKind::kTab:
      return {};
  }
  return {};
}

}  // namespace

Decoded DecodeMouse(const KeyPress& key, const WindowSnapshot& s, const View& view, const Hit& hit,
                    bool double_click) {
  Decoded d = DecodeMouseReport(key, s, view, hit, double_click);
  if (!d.handled) d.view = view;
  return d;
}

bool IsFunctionKey(const KeyPress& key, int n) { return !key.alt && Is(key, KEY_F(n)); }

bool IsRedraw(const KeyPress& key) { return IsChar(key, 12) && !key.alt; }
bool IsHelp(const KeyPress& key, bool in_entry) {
  return IsFunctionKey(key, 1) || (!in_entry && !key.alt && IsChar(key, '?'));
}
// Shift+F6 comes as F18 from xterm's descriptions.
bool IsNextWindow(const KeyPress& key) { return IsFunctionKey(key, 6); }
bool IsPreviousWindow(const KeyPress& key) { return IsFunctionKey(key, 18); }


void FollowSnapshot(View& view, const WindowSnapshot& snapshot) {
  if (snapshot.focus != view.focus) {
    View moved;
    moved.scrolls = std::move(view.scrolls);
    moved.focus = view.focus;
    moved.scroll = view.scroll;
    MoveScroll(snapshot, moved, snapshot.focus);
    moved.focus = snapshot.focus;
    view = std::move(moved);
  }
  view.typing.reset();
  const ControlSnapshot* focused = snapshot.Control(snapshot.focus);
  if (focused != nullptr && focused->kind == ControlKind::kEntry) {
    view.cursor = static_cast<std::size_t>(focused->cursor);
    view.select_all = focused->selection_end > focused->selection_start;
  }
}

Decoded DecodeKey(const KeyPress& key, const WindowSnapshot& snapshot, const View& view) {
  Decoded d = DecodeWindowKey(key, snapshot, view);
  if (!d.handled) d.view = view;
  return d;
}

std::int32_t FirstChoice(const runtime::MessageRequest& request) {
  const std::vector<std::int32_t> buttons = MessageButtons(request.buttons);
  if (std::find(buttons.begin(), buttons.end(), request.default_button) != buttons.end()) {
    return request.default_button;
  }
  return buttons.front();
}

MessageKey DecodeMessageKey(const KeyPress& key, const runtime::MessageRequest& request,
                            std::int32_t chosen) {
  const std::vector<std::int32_t> buttons = MessageButtons(request.buttons);
  const auto has = [&](std::int32_t b) {
    return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
  };
  if (!has(chosen)) chosen = FirstChoice(request);
  MessageKey out{chosen, std::nullopt};
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(buttons.size());
  const std::ptrdiff_t i = std::find(buttons.begin(), buttons.end(), chosen) - buttons.begin();
  if (Is(key, KEY_RIGHT) || IsChar(key, kTab)) {
    out.chosen = buttons[static_cast<std::size_t>((i + 1) % n)];
  } else if (Is(key, KEY_LEFT) || Is(key, KEY_BTAB)) {
    out.chosen = buttons[static_cast<std::size_t>((i - 1 + n) % n)];
  } else if (IsEnter(key) || IsChar(key, kSpace)) {
    out.answer = chosen;
  } else if (IsChar(key, kEscape) && !key.alt) {
    if (has(runtime::button::kCancel)) {
      out.answer = runtime::button::kCancel;
    } else if (has(runtime::button::kNo)) {
      out.answer = runtime::button::kNo;
    }
  }
  return out;
}

}  // namespace qx::terminal
