// Decoding a key the terminal read into what it means for the window shown: input to post to
// the window, a move of the terminal's focus, or the text typed so far into an entry. Pure:
// it reads only the key, the latest snapshot and the terminal's view of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qx/front_end/focus.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/snapshot.h"
#include "qx/terminal/render.h"

namespace qx::terminal {

// A key as ncurses gives it: a character (a Unicode code point) or, with `function_key`, one
// of its KEY_ codes. `alt` when Escape came just before it, as terminals send Alt+key.
struct KeyPress {
  std::int32_t code = 0;
  bool function_key = false;
  bool alt = false;
  // A mouse report (function key KEY_MOUSE): the cell, from 0, and what happened there.
  struct Mouse {
    int column = 0;
    int row = 0;
    int button = 0;  // 0 left, 1 middle, 2 right; 64 wheel up, 65 wheel down
    bool release = false;
    bool drag = false;
    friend bool operator==(const Mouse&, const Mouse&) = default;
  } mouse;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Whether the key is the function key Fn, without Alt.
bool IsFunctionKey(const KeyPress& key, int n);
// Keys the terminal keeps for itself: Ctrl+L redraws; F1, or "?" outside an entry, shows the
// help; F6 and Shift+F6 move between the open windows.
bool IsRedraw(const KeyPress& key);
bool IsHelp(const KeyPress& key, bool in_entry);
bool IsNextWindow(const KeyPress& key);
bool IsPreviousWindow(const KeyPress& key);

struct Decoded {
  std::vector<runtime::Input> inputs;  // for the window, in order
  View view;                           // the terminal's view after the key
  bool handled = false;                // false: the key means nothing to the window
};

// Controls that take the focus, in the order Tab visits them: shown, enabled, and neither a
// sheet nor a tab; the rule every front end shares.
using front_end::FocusOrder;
// The first entry in that order, 0 for none: where "/" and typing in a tree start a search;
// a menu's window has one, a procedure's none.
std::int32_t SearchEntry(const runtime::WindowSnapshot& snapshot);

Decoded DecodeKey(const KeyPress& key, const runtime::WindowSnapshot& snapshot, const View& view);

// The view brought up to a snapshot made after the window took the keys' input so far: the
// focus where the window has it (what was kept of another control goes), and an entry's
// cursor and selection as the window has them.
void FollowSnapshot(View& view, const runtime::WindowSnapshot& snapshot);

// A mouse report over the window shown, `hit` being what lies under it (HitTest). A press focuses the
// control and works it as Enter or space would; on a list it selects the row, on a branch
// sign it opens or closes the branch, and `double_click` accepts the row as Enter does. The
// wheel scrolls the list under it by three rows. Releases and drags mean nothing.
Decoded DecodeMouse(const KeyPress& key, const runtime::WindowSnapshot& snapshot, const View& view,
                    const Hit& hit, bool double_click);

// A message box's keys: arrows and Tab choose a button, Enter answers with the chosen one,
// Escape with Cancel, or No, when the box has one.
struct MessageKey {
  std::int32_t chosen = 0;
  std::optional<std::int32_t> answer;
};
MessageKey DecodeMessageKey(const KeyPress& key, const runtime::MessageRequest& request,
                            std::int32_t chosen);
// The button chosen when a box opens: its default, when it names one of its set, else the
// first of the set.
std::int32_t FirstChoice(const runtime::MessageRequest& request);

}  // namespace qx::terminal
