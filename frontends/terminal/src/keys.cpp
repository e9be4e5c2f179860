#include "qx/terminal/keys.h"

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include <algorithm>

#include "qx/cp1252.h"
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

std::string Utf8Of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

Input Make(Input::Kind kind, std::int32_t control) {
  Input input;
  input.kind = kind;
  input.control = control;
  return input;
}

Decoded Post(Input input) {
  Decoded d;
  d.inputs.push_back(std::move(input));
  d.handled = true;
  return d;
}

bool Takes(const WindowSnapshot& s, const ControlSnapshot& c) {
  if (c.kind == ControlKind::kSheet || c.kind == ControlKind::kTab) return false;
  for (const ControlSnapshot* p = &c; p != nullptr;) {
    if (p->hidden || p->disabled) return false;
    p = p->definition != nullptr && p->definition->parent != 0 ? s.Control(p->definition->parent)
                                                                : nullptr;
  }
  return true;
}

Decoded MoveFocus(const WindowSnapshot& s, std::int32_t from, bool forward) {
  const std::vector<std::int32_t> order = FocusOrder(s);
  Decoded d;
  d.handled = true;
  if (order.empty()) return d;
  const auto at = std::find(order.begin(), order.end(), from);
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t i = at == order.end() ? (forward ? -1 : 0) : at - order.begin();
  i = ((forward ? i + 1 : i - 1) % n + n) % n;
  d.focus = order[static_cast<std::size_t>(i)];
  return d;
}

// The row a list's selection moves to, or nullopt when the key does not move it.
std::optional<std::int32_t> ListMove(const KeyPress& key, const ControlSnapshot& list,
                                     std::int32_t from) {
  const std::vector<std::int32_t> rows =
      list.kind == ControlKind::kDropList ? [&] {
        std::vector<std::int32_t> all(list.rows.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i + 1);
        return all;
      }()
                                          : VisibleRows(list);
  if (rows.empty()) return std::nullopt;
  const int last = static_cast<int>(rows.size()) - 1;
  const auto at = std::find(rows.begin(), rows.end(), from);
  const int index = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
  const int page = std::max(CellsOf(list.rect).rows - 1, 1);
  int to = 0;
  if (Is(key, KEY_DOWN)) {
    to = index + 1;
  } else if (Is(key, KEY_UP)) {
    to = index < 0 ? 0 : index - 1;
  } else if (Is(key, KEY_NPAGE)) {
    to = index + page;
  } else if (Is(key, KEY_PPAGE)) {
    to = index - page;
  } else if (Is(key, KEY_HOME)) {
    to = 0;
  } else if (Is(key, KEY_END)) {
    to = last;
  } else {
    return std::nullopt;
  }
  return rows[static_cast<std::size_t>(std::clamp(to, 0, last))];
}

// Alt and the letter a control's text marks with "&" accept the control.
std::optional<std::int32_t> HotKeyControl(const WindowSnapshot& s, std::int32_t code) {
  if (code <= kSpace || code >= 0x7F) return std::nullopt;
  const char wanted = cp1252::Upper(std::string(1, static_cast<char>(code)))[0];
  for (const ControlSnapshot& c : s.controls) {
    if (!Takes(s, c)) continue;
    const std::size_t amp = c.text.find('&');
    if (amp == std::string::npos || amp + 1 >= c.text.size()) continue;
    if (cp1252::Upper(c.text.substr(amp + 1, 1))[0] == wanted) return c.number;
  }
  return std::nullopt;
}

Decoded DecodeForControl(const KeyPress& key, const ControlSnapshot& c, const View& view) {
  switch (c.kind) {
    case ControlKind::kList:
    case ControlKind::kDropList: {
      if (IsEnter(key)) return Post(Make(Input::Kind::kAccept, c.number));
      if (const auto row = ListMove(key, c, view.choosing != 0 ? view.choosing : c.selected_row)) {
        Input input = Make(Input::Kind::kSelect, c.number);
        input.row = *row;
        Decoded d = Post(std::move(input));
        d.choosing = *row;
        return d;
      }
      return {};
    }
    case ControlKind::kButton:
      if (IsEnter(key) || IsChar(key, kSpace)) return Post(Make(Input::Kind::kAccept, c.number));
      return {};
    case ControlKind::kCheck:
      if (IsEnter(key) || IsChar(key, kSpace)) return Post(Make(Input::Kind::kToggle, c.number));
      return {};
    case ControlKind::kEntry: {
      if (IsEnter(key)) return Post(Make(Input::Kind::kAccept, c.number));
      std::string text = view.typing ? *view.typing : std::string(TrimRight(c.value));
      if (IsBackspace(key)) {
        if (!text.empty()) text.pop_back();
      } else if (!key.function_key && !key.alt && key.code >= kSpace && key.code != 127) {
        text += FromUtf8(Utf8Of(static_cast<char32_t>(key.code)));
      } else {
        return {};
      }
      Input input = Make(Input::Kind::kSetText, c.number);
      input.text = text;
      Decoded d = Post(std::move(input));
      d.typing = std::move(text);
      return d;
    }
    case ControlKind::kSheet:
    case ControlKind::kTab:
      return {};
  }
  return {};
}

}  // namespace

bool IsFunctionKey(const KeyPress& key, int n) { return !key.alt && Is(key, KEY_F(n)); }

std::vector<std::int32_t> FocusOrder(const WindowSnapshot& snapshot) {
  std::vector<std::int32_t> order;
  for (const ControlSnapshot& c : snapshot.controls) {
    if (Takes(snapshot, c)) order.push_back(c.number);
  }
  return order;
}

Decoded DecodeKey(const KeyPress& key, const WindowSnapshot& snapshot, const View& view) {
  if (IsAltFunction(key, 11)) {
    Input input = Make(Input::Kind::kKey, 0);
    input.key_code = runtime::key::kAltF11;
    return Post(std::move(input));
  }
  if (IsAltFunction(key, 12)) {
    Input input = Make(Input::Kind::kKey, 0);
    input.key_code = runtime::key::kAltF12;
    return Post(std::move(input));
  }
  // Escape, or Alt+F4 as on the desktop, is the window's close box.
  if ((IsChar(key, kEscape) && !key.alt) || IsAltFunction(key, 4)) {
    return Post(Make(Input::Kind::kClose, 0));
  }
  if (IsChar(key, kTab) && !key.alt) return MoveFocus(snapshot, view.focus, true);
  if (Is(key, KEY_BTAB)) return MoveFocus(snapshot, view.focus, false);
  if (key.alt && !key.function_key) {
    if (const auto control = HotKeyControl(snapshot, key.code)) {
      Decoded d = Post(Make(Input::Kind::kAccept, *control));
      d.focus = *control;
      return d;
    }
    return {};
  }
  const ControlSnapshot* focused = snapshot.Control(view.focus);
  if (focused == nullptr || !Takes(snapshot, *focused)) return {};
  return DecodeForControl(key, *focused, view);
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
