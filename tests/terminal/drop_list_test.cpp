// What a drop-down list shows in its closed box (the window's box row) and what its keys
// choose, as the terminal draws and decodes it.
#include "qx/front_end/drop_list.h"

#include <ncursesw/curses.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "qx/terminal/keys.h"
#include "qx/terminal/render.h"
#include "test_window.h"

namespace {

using namespace qx::terminal;
using namespace qx::terminal::testing;
using qx::runtime::Input;

KeyPress Char(std::int32_t c) { return {c, false, false, {}}; }
KeyPress Fn(std::int32_t code) { return {code, true, false, {}}; }

std::string Inputs(const Decoded& d) {
  std::string out;
  for (const Input& i : d.inputs) {
    if (!out.empty()) out += "; ";
    out += i.kind == Input::Kind::kSelect ? "select " + std::to_string(i.row)
           : i.kind == Input::Kind::kAccept ? std::string("accept")
                                            : std::string("other");
  }
  return d.handled ? (out.empty() ? "-" : out) : "(unhandled)";
}

// The terminal draws the row the box shows, and its keys start from it: Enter chooses it, the
// arrows move on from it, the dropped list opens on it.
TEST(DropListRow, TheTerminalDrawsTheRowTheBoxShowsAndItsKeysStartThere) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kTree).selected_row = 5;  // "Hoja", a search's hit
  ControlOf(s, kDrop).box_row = 5;       // which the window shows in the box
  Reshape(s);
  View view;
  view.focus = kEntry;
  EXPECT_NE(Render(s, 32, 17, view).Line(4).find("Hoja"), std::string::npos)
      << "the box shows the tree's entry while another control has the focus";

  view.focus = kDrop;
  struct Case {
    const char* what;
    KeyPress key;
    bool dropped;
    const char* inputs;
  };
  const Case cases[] = {
      // The window chooses the row its box shows as it takes the accept.
      {"Enter accepts", Char('\r'), false, "accept"},
      {"so does Enter on the dropped list", Char('\r'), true, "accept"},
      {"Down moves on from the row shown", Fn(KEY_DOWN), false, "select 6"},
      {"Up too", Fn(KEY_UP), false, "select 4"},
  };
  for (const Case& c : cases) {
    View v = view;
    v.dropped = c.dropped;
    EXPECT_EQ(Inputs(DecodeKey(c.key, s, v)), c.inputs) << c.what;
  }
}

// A letter moves a drop-down list's choice to the next row that starts with it, in the upper
// case of the window's texts, round past the last row.
TEST(RowByLetter, GoesToTheNextRowThatStartsWithTheLetter) {
  qx::runtime::WindowSnapshot s =
      TestWindow({{"Ra\xEDz", 1}, {"Hijo", 1}, {"\xD3rdenes", 1}, {"hoja", 1}, {"  \xF3sea", 1}, {"Sola", 1}});
  const qx::runtime::ControlSnapshot& drop = ControlOf(s, kDrop);
  struct Case {
    const char* what;
    std::int32_t from;
    char letter;
    std::optional<std::int32_t> row;
  };
  const Case cases[] = {
      {"nothing chosen: the first that starts with it", 0, 'h', 2},
      {"the same letter again: the next", 2, 'h', 4},
      {"past the last: round to the first", 4, 'H', 2},
      {"an accented letter finds its capital", 0, '\xF3', 3},
      {"and the next, blanks before the text left out", 3, '\xD3', 5},
      {"a bare letter is not its accented one", 0, 'o', std::nullopt},
      {"only the row itself starts with it", 1, 'r', std::nullopt},
      {"no row starts with it", 2, 'x', std::nullopt},
      {"a blank chooses nothing", 2, ' ', std::nullopt},
      {"from a row the list does not have", 99, 's', 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx::front_end::RowByLetter(drop, c.from, c.letter), c.row) << c.what;
  }
}

// At the terminal a letter on the drop-down list, dropped or not, chooses as the arrows do,
// from the row the box shows; the next letter from the row the window then shows.
TEST(RowByLetter, TheTerminalsLettersChooseOnTheDropDownList) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());  // Raíz Hijo Nieto Otra Hoja Sola
  View view;
  view.focus = kDrop;
  for (const bool dropped : {false, true}) {
    ControlOf(s, kDrop).box_row = 4;  // "Otra", the tree's current entry
    Reshape(s);
    view.dropped = dropped;
    const Decoded first = DecodeKey(Char('h'), s, view);
    EXPECT_EQ(Inputs(first), "select 5") << "from the row the box shows; dropped " << dropped;
    EXPECT_EQ(first.view.dropped, dropped);
    ControlOf(s, kDrop).box_row = 5;  // as the window takes it
    Reshape(s);
    EXPECT_EQ(Inputs(DecodeKey(Char('H'), s, first.view)), "select 2") << "round; dropped " << dropped;
    EXPECT_EQ(Inputs(DecodeKey(Char('x'), s, view)), "-") << "a letter no row starts with";
    EXPECT_EQ(Inputs(DecodeKey(Char(0x4E2D), s, view)), "-") << "a character Windows-1252 lacks";
  }
}

}  // namespace
