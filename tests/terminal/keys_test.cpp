// The key decoder, without a terminal: a key, the snapshot and the terminal's view in, the
// input for the window (or a move of the focus) out.
#include "qx/terminal/keys.h"

#include <ncursesw/curses.h>

#include <gtest/gtest.h>

#include <string>

#include "test_window.h"

namespace {

using namespace qx::terminal;
using namespace qx::terminal::testing;
using qx::runtime::Input;

// What a decoded key does, in a few words: "accept 1", "select 2 row 4", "key 47A",
// "focus 5", "text 6 'ab'"; "-" for nothing, "(unhandled)" when the window has no use for it.
std::string Describe(const Decoded& d) {
  std::string out;
  const auto add = [&out](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  for (const Input& i : d.inputs) {
    switch (i.kind) {
      case Input::Kind::kAccept: add("accept " + std::to_string(i.control)); break;
      case Input::Kind::kSelect:
        add("select " + std::to_string(i.control) + " row " + std::to_string(i.row));
        break;
      case Input::Kind::kSetText: add("text " + std::to_string(i.control) + " '" + i.text + "'"); break;
      case Input::Kind::kToggle: add("toggle " + std::to_string(i.control)); break;
      case Input::Kind::kKey: {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(i.key_code));
        add(std::string("key ") + hex);
        break;
      }
      case Input::Kind::kClose: add("close"); break;
      case Input::Kind::kResize: add("resize"); break;
    }
  }
  if (d.focus) add("focus " + std::to_string(*d.focus));
  if (!d.handled) return "(unhandled)";
  return out.empty() ? "-" : out;
}

KeyPress Char(std::int32_t c) { return {c, false, false}; }
KeyPress Fn(std::int32_t code) { return {code, true, false}; }
KeyPress Alt(KeyPress k) {
  k.alt = true;
  return k;
}

TEST(DecodeKey, TurnsKeysIntoInputForTheFocusedControl) {
  struct Case {
    const char* what;
    KeyPress key;
    std::int32_t focus;
    std::int32_t tree_selected;
    const char* expected;
  };
  const Case cases[] = {
      {"Alt+F11 as xterm sends it", Fn(KEY_F(59)), kTree, 0, "key 47A"},
      {"Alt+F12 as xterm sends it", Fn(KEY_F(60)), kTree, 0, "key 47B"},
      {"Escape then F11", Alt(Fn(KEY_F(11))), kButton, 0, "key 47A"},
      {"Escape then F12", Alt(Fn(KEY_F(12))), kButton, 0, "key 47B"},
      {"F11 alone is no hot key", Fn(KEY_F(11)), kTree, 0, "(unhandled)"},
      {"F5 is the host's", Fn(KEY_F(5)), kTree, 0, "(unhandled)"},
      {"Escape closes", Char(27), kTree, 0, "close"},
      {"Alt+F4 closes", Fn(KEY_F(52)), kEntry, 0, "close"},
      {"Escape then F4 closes", Alt(Fn(KEY_F(4))), kButton, 0, "close"},
      {"F4 alone does not", Fn(KEY_F(4)), kTree, 0, "(unhandled)"},
      {"Enter on a button", Char('\r'), kButton, 0, "accept 1"},
      {"space on a button", Char(' '), kButton, 0, "accept 1"},
      {"keypad Enter on the tree", Fn(KEY_ENTER), kTree, 4, "accept 2"},
      {"Down with nothing selected", Fn(KEY_DOWN), kTree, 0, "select 2 row 1"},
      {"Down skips a collapsed branch's rows", Fn(KEY_DOWN), kTree, 1, "select 2 row 4"},
      {"Up from the first row stays", Fn(KEY_UP), kTree, 1, "select 2 row 1"},
      {"Up over a collapsed branch", Fn(KEY_UP), kTree, 4, "select 2 row 1"},
      {"Down from the last row stays", Fn(KEY_DOWN), kTree, 6, "select 2 row 6"},
      {"End", Fn(KEY_END), kTree, 1, "select 2 row 6"},
      {"Home", Fn(KEY_HOME), kTree, 6, "select 2 row 1"},
      {"Page down by the tree's height", Fn(KEY_NPAGE), kTree, 1, "select 2 row 6"},
      {"Down in the drop list walks every row", Fn(KEY_DOWN), kDrop, 0, "select 7 row 1"},
      {"space toggles the check box", Char(' '), kCheck, 0, "toggle 5"},
      {"Enter toggles the check box", Char('\r'), kCheck, 0, "toggle 5"},
      {"Enter in the entry searches", Char('\r'), kEntry, 0, "accept 6"},
      {"typing into the entry", Char('x'), kEntry, 0, "text 6 'abx'"},
      {"a letter beyond ASCII", Char(0xF3), kEntry, 0, "text 6 'ab\xF3'"},
      {"a character Windows-1252 lacks", Char(0x4E2D), kEntry, 0, "text 6 'ab?'"},
      {"backspace", Fn(KEY_BACKSPACE), kEntry, 0, "text 6 'a'"},
      {"DEL as backspace", Char(127), kEntry, 0, "text 6 'a'"},
      {"arrows mean nothing to a button", Fn(KEY_DOWN), kButton, 0, "(unhandled)"},
      {"letters mean nothing to the tree", Char('x'), kTree, 0, "(unhandled)"},
      {"Alt and a button's hot letter", Alt(Char('a')), kTree, 0, "accept 1; focus 1"},
      {"Alt and a letter nobody marks", Alt(Char('z')), kTree, 0, "(unhandled)"},
      {"Tab moves on in definition order", Char('\t'), kButton, 0, "focus 2"},
      {"Tab skips the sheet and the tab", Char('\t'), kTree, 0, "focus 5"},
      {"Tab wraps round", Char('\t'), kDrop, 0, "focus 1"},
      {"Shift+Tab moves back", Fn(KEY_BTAB), kButton, 0, "focus 7"},
      {"Tab with no focus starts at the first", Char('\t'), 0, 0, "focus 1"},
  };
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
    ControlOf(s, kEntry).value = "ab";
    ControlOf(s, kTree).selected_row = c.tree_selected;
    View view;
    view.focus = c.focus;
    EXPECT_EQ(Describe(DecodeKey(c.key, s, view)), c.expected) << c.what;
  }
}

TEST(DecodeKey, LeavesOutControlsThatAreHiddenDisabledOrOnAHiddenSheet) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kButton).disabled = true;
  ControlOf(s, kSheet).hidden = true;
  EXPECT_EQ(FocusOrder(s), (std::vector<std::int32_t>{kTree}));
  View view;
  view.focus = kButton;
  EXPECT_EQ(Describe(DecodeKey(Char('\r'), s, view)), "(unhandled)");
  EXPECT_EQ(Describe(DecodeKey(Alt(Char('a')), s, view)), "(unhandled)");
}

TEST(DecodeKey, KeysFasterThanSnapshotsGoOnFromWhereTheLastOneWent) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  View view;
  view.focus = kTree;
  Decoded d = DecodeKey(Fn(KEY_DOWN), s, view);
  ASSERT_TRUE(d.choosing.has_value());
  view.choosing = *d.choosing;
  EXPECT_EQ(Describe(DecodeKey(Fn(KEY_DOWN), s, view)), "select 2 row 4");

  view.focus = kEntry;
  ControlOf(s, kEntry).value = "ab";
  d = DecodeKey(Char('c'), s, view);
  view.typing = d.typing;
  EXPECT_EQ(Describe(DecodeKey(Char('d'), s, view)), "text 6 'abcd'");
}

TEST(DecodeMessageKey, ChoosesAmongTheButtonsAndAnswers) {
  namespace b = qx::runtime::button;
  struct Case {
    const char* what;
    std::int32_t buttons;
    std::int32_t default_button;
    KeyPress key;
    std::int32_t chosen_after;
    std::int32_t answer;  // 0: none yet
  };
  const Case cases[] = {
      {"Enter answers the default", b::kYes + b::kCancel, b::kCancel, Char('\r'), b::kCancel, b::kCancel},
      {"no default: the first", b::kYes + b::kNo, 0, Char('\r'), b::kYes, b::kYes},
      {"a default outside the set: the first", b::kOk, b::kNo, Char('\r'), b::kOk, b::kOk},
      {"Right moves on", b::kYes + b::kNo, 0, Fn(KEY_RIGHT), b::kNo, 0},
      {"Right wraps round", b::kYes + b::kNo, b::kNo, Fn(KEY_RIGHT), b::kYes, 0},
      {"Left wraps round", b::kYes + b::kNo + b::kCancel, 0, Fn(KEY_LEFT), b::kCancel, 0},
      {"Escape cancels", b::kYes + b::kNo + b::kCancel, 0, Char(27), b::kYes, b::kCancel},
      {"Escape without Cancel says No", b::kYes + b::kNo, 0, Char(27), b::kYes, b::kNo},
      {"Escape with neither does nothing", b::kOk, 0, Char(27), b::kOk, 0},
  };
  for (const Case& c : cases) {
    qx::runtime::MessageRequest request;
    request.buttons = c.buttons;
    request.default_button = c.default_button;
    const MessageKey m = DecodeMessageKey(c.key, request, FirstChoice(request));
    EXPECT_EQ(m.chosen, c.chosen_after) << c.what;
    EXPECT_EQ(m.answer.value_or(0), c.answer) << c.what;
  }
}

}  // namespace
