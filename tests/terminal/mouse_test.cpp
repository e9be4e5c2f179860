// The mouse, without a terminal: a cell of the rendered window, what lies under it, and what a
// press, a double click or the wheel there does.
#include <ncursesw/curses.h>

#include <gtest/gtest.h>

#include <string>

#include "qx/terminal/keys.h"
#include "qx/terminal/render.h"
#include "test_window.h"

namespace {

using namespace qx::terminal;
using namespace qx::terminal::testing;
using qx::runtime::Input;

constexpr int kColumns = 32;
constexpr int kRows = 17;
constexpr int kLeft = 0;
constexpr int kRight = 2;
constexpr int kWheelUp = 64;
constexpr int kWheelDown = 65;

KeyPress Mouse(int column, int row, int button, bool release = false) {
  KeyPress key{KEY_MOUSE, true, false, {}};
  key.mouse = {column, row, button, release, false};
  return key;
}

// What the inputs do, in a few words: "select 2 row 4; accept 2"; "(unhandled)" for nothing.
std::string Describe(const Decoded& d) {
  if (!d.handled) return "(unhandled)";
  std::string out;
  const auto add = [&out](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  for (const Input& i : d.inputs) {
    const std::string on = std::to_string(i.control);
    const std::string row = " row " + std::to_string(i.row);
    switch (i.kind) {
      case Input::Kind::kAccept: add("accept " + on); break;
      case Input::Kind::kSelect: add("select " + on + row); break;
      case Input::Kind::kToggle: add("toggle " + on); break;
      case Input::Kind::kOpenBranch: add("open " + on + row); break;
      case Input::Kind::kCloseBranch: add("close " + on + row); break;
      case Input::Kind::kFocus: break;  // the view's focus below says where it went
      default: add("other"); break;
    }
  }
  add("focus " + std::to_string(d.view.focus));
  return out;
}

Decoded Click(const qx::runtime::WindowSnapshot& s, const View& view, int column, int row,
              int button = kLeft, bool twice = false, bool release = false) {
  const Hit hit = HitTest(s, kColumns, kRows, view, column, row);
  return DecodeMouse(Mouse(column, row, button, release), s, view, hit, twice);
}

// The cells as Render draws the test window: "[Aceptar]" on row 1, the search row on row 4
// (entry, drop list, check box), the tree from row 7: "+ Raíz", "- Otra", "Hoja", "Sola".
TEST(Mouse, APressWorksTheControlUnderItAndTakesTheFocus) {
  struct Case { const char* what; int column; int row; int button; bool twice; bool release; const char* does; };
  const Case cases[] = {
      {"a button", 5, 1, kLeft, false, false, "accept 1; focus 1"},
      {"a button's release", 5, 1, kLeft, false, true, "(unhandled)"},
      {"the right button", 5, 1, kRight, false, false, "(unhandled)"},
      {"the window's frame", 0, 0, kLeft, false, false, "(unhandled)"},
      {"the sign of a closed branch", 3, 7, kLeft, false, false, "open 2 row 1; focus 2"},
      {"the sign of an open branch", 3, 8, kLeft, false, false, "close 2 row 4; focus 2"},
      {"a branch's text", 8, 8, kLeft, false, false, "select 2 row 4; focus 2"},
      {"a leaf", 8, 9, kLeft, false, false, "select 2 row 5; focus 2"},
      {"a leaf's indent is no sign", 5, 9, kLeft, false, false, "select 2 row 5; focus 2"},
      {"a double click", 8, 10, kLeft, true, false, "select 2 row 6; accept 2; focus 2"},
      {"below the last row", 8, 14, kLeft, false, false, "focus 2"},
      {"the check box", 24, 4, kLeft, false, false, "toggle 5; focus 5"},
      {"the entry", 3, 4, kLeft, false, false, "focus 6"},
      {"the drop list", 12, 4, kLeft, false, false, "focus 7"},
      {"the wheel over a button", 5, 1, kWheelDown, false, false, "(unhandled)"},
  };
  for (const Case& c : cases) {
    const qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
    EXPECT_EQ(Describe(Click(s, View{}, c.column, c.row, c.button, c.twice, c.release)), c.does) << c.what;
  }
}

// The sign of a branch shown open only on the way to the selection closes it: the window then
// moves the selection up to it, as its rule is.
TEST(Mouse, TheSignOfARevealedBranchClosesIt) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kTree).selected_row = 3;  // "Nieto", inside the closed "Raíz"
  ControlOf(s, kTree).revealed_row = 3;  // as a program's selection leaves it
  Reshape(s);
  EXPECT_EQ(Describe(Click(s, View{}, 3, 7)), "close 2 row 1; focus 2");
}

// A click in the search entry puts its cursor on the character under it, as the entry shows
// its text then: in its own cells, scrolled to the cursor while focused.
TEST(Mouse, AClickInTheEntryPutsItsCursorThere) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kEntry).value = "abcdefghij";
  View typing_long;
  typing_long.focus = kEntry;
  typing_long.typing = std::string(40, 'x');
  View focused;
  focused.focus = kEntry;
  focused.cursor = 0;
  const View unfocused;
  struct Case { const char* what; const View* view; int column; std::size_t cursor; };
  const Case cases[] = {
      {"the first cell, unfocused", &unfocused, 3, 0},
      {"the third character, unfocused", &unfocused, 5, 2},
      {"its last cell, focused", &focused, 8, 5},
      {"the first cell of a text scrolled to its end", &typing_long, 3, 35},
  };
  for (const Case& c : cases) {
    const Decoded d = Click(s, *c.view, c.column, 4);
    EXPECT_EQ(Describe(d), "focus 6") << c.what;
    EXPECT_EQ(d.view.cursor, c.cursor) << c.what;
    EXPECT_FALSE(d.view.select_all) << c.what;
  }
}

TEST(Mouse, TheDropListDropsAndARowClickedInItIsChosen) {
  const qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  const Decoded dropped = Click(s, View{}, 12, 4);
  ASSERT_TRUE(dropped.view.dropped);
  const Decoded released = Click(s, dropped.view, 12, 4, kLeft, false, true);
  EXPECT_FALSE(released.handled);
  EXPECT_TRUE(released.view.dropped && released.view.focus == kDrop) << "the release leaves the view be";
  const Grid grid = Render(s, kColumns, kRows, dropped.view);
  // Its rows in a frame under it, flat: every row of the list, in list order.
  EXPECT_EQ(grid.Text(),
            "┌─ Prueba ─────────────────────┐\n"
            "│  [Aceptar]                   │\n"
            "│                              │\n"
            "│┌───────────────────────────┐ │\n"
            "││                   ▼ [ ]   │ │\n"
            "││        ┌──────────┐       │ │\n"
            "│└────────│ Raíz     │───────┘ │\n"
            "│  + Raíz │ Hijo     │         │\n"
            "│  - Otra │ Nieto    │         │\n"
            "│      Hoj│ Otra     │         │\n"
            "│    Sola │ Hoja     │         │\n"
            "│         │ Sola     │         │\n"
            "│         └──────────┘         │\n"
            "│                              │\n"
            "│                              │\n"
            "│                              │\n"
            "└──────────────────────────────┘\n");
  const Hit hit = HitTest(s, kColumns, kRows, dropped.view, 14, 8);
  EXPECT_EQ(hit, (Hit{kDrop, 3, 0, false, true}));
  const Decoded chosen = DecodeMouse(Mouse(14, 8, kLeft), s, dropped.view, hit, false);
  EXPECT_EQ(Describe(chosen), "select 7 row 3; accept 7; focus 7");
  EXPECT_FALSE(chosen.view.dropped);
  EXPECT_EQ(Describe(Click(s, dropped.view, 12, 4)), "focus 7");
  EXPECT_FALSE(Click(s, dropped.view, 12, 4).view.dropped) << "a second click puts it away";
}

TEST(Mouse, TheWheelScrollsTheListWithoutSelecting) {
  std::vector<Row> rows;
  static const std::string kNames[] = {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12"};
  for (const std::string& name : kNames) rows.push_back({name.c_str(), 1});
  const qx::runtime::WindowSnapshot s = TestWindow(rows);
  Decoded d = Click(s, View{}, 8, 9, kWheelDown);
  // Nothing selected, and no row marked: a marker on a row Enter does not run would mislead.
  EXPECT_EQ(Describe(d), "focus 2") << "nothing selected";
  EXPECT_EQ(Render(s, kColumns, kRows, d.view).Line(7), "│    r4                   ▲    │");
  d = Click(s, d.view, 8, 9, kWheelDown);
  EXPECT_EQ(Render(s, kColumns, kRows, d.view).Line(7), "│    r5                   ▲    │")
      << "no further than the last row shows";
  // A click on a scrolled list selects the row under the pointer, where it is.
  const Decoded clicked = Click(s, d.view, 8, 9);
  EXPECT_EQ(Describe(clicked), "select 2 row 7; focus 2");
  EXPECT_EQ(Render(s, kColumns, kRows, clicked.view).Line(7), "│    r5                   ▲    │");
  d = Click(s, d.view, 8, 9, kWheelUp);
  EXPECT_EQ(Render(s, kColumns, kRows, d.view).Line(7), "│    r2                   ▲    │");
}

}  // namespace
