// The key decoder, without a terminal: a key, the snapshot and the terminal's view in, the
// input for the window (or a move of the focus) out.
#include "qx/terminal/keys.h"

#include <ncursesw/curses.h>

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <string>

#include "test_window.h"

namespace {

using namespace qx::terminal;
using namespace qx::terminal::testing;
using qx::runtime::Input;

// What a decoded key does, in a few words: "accept 1", "select 2 row 4", "key 47A",
// "open 2 row 1", "focus 5", "text 6 'ab'"; "-" for nothing, "(unhandled)" when the window
// has no use for it.
std::string Describe(const Decoded& d, const View& before = {}) {
  // Parts are joined in the order the inputs were produced, so an expected string also pins that
  // order: "text 6 'x'; focus 6" means the text is sent first and the focus move follows.
  std::string out;
  const auto add = [&out](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  // The switch has no default branch, so a kind without a case would add nothing to the
  // description. A new kind of input needs its own case here before a test can see it.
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
        // The code is printed in upper-case hexadecimal without a prefix, which is why the tables
        // expect "key 47A". The cast to unsigned matches what %X takes, and eight digits with the
        // terminator fit well within the sixteen bytes.
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(i.key_code));
        add(std::string("key ") + hex);
        break;
      }
      case Input::Kind::kClose: add("close"); break;
      case Input::Kind::kResize: add("resize"); break;
      case Input::Kind::kOpenBranch:
        add("open " + std::to_string(i.control) + " row " + std::to_string(i.row));
        break;
      case Input::Kind::kCloseBranch:
        add("close " + std::to_string(i.control) + " row " + std::to_string(i.row));
        break;
      case Input::Kind::kFocus: add("focus " + std::to_string(i.control)); break;
      case Input::Kind::kFocusNext: add("tab"); break;
      case Input::Kind::kFocusPrevious: add("back-tab"); break;
    }
  }
  // A focus move is part of the returned view, not of the inputs, so it shows only by comparison
  // with the view the key was decoded from. Callers pass that same view as `before`; left out, the
  // comparison is with a default View.
  if (d.view.focus != before.focus) add("focus " + std::to_string(d.view.focus));
  // An unhandled key is reported as such whatever else came with it. The "-" below is for a key
  // that was taken but asks nothing of the window, such as Right on a leaf.
  if (!d.handled) return "(unhandled)";
  return out.empty() ? "-" : out;
}

// The second member separates characters from curses key codes, whose numbers overlap: KEY_DOWN is
// 258, which is also a valid character code. Char and Fn set it so that a test can't mix the two
// up.
KeyPress Char(std::int32_t c) { return {c, false, false, {}}; }
KeyPress Fn(std::int32_t code) { return {code, true, false, {}}; }
// The key is taken by value, so the flag is set on a copy. It wraps either kind of key:
// Alt(Char('a')) is a marked letter, Alt(Fn(KEY_F(4))) is Escape followed by F4.
KeyPress Alt(KeyPress k) {
  k.alt = true;
  return k;
}

// One key is decoded per case, from a snapshot and a view built afresh, so the cases don't depend
// on their order. Only the focus, the key and the tree's selected row vary.
TEST(DecodeKey, TurnsKeysIntoInputForTheFocusedControl) {
  struct Case {
    const char* what;
    KeyPress key;
    std::int32_t focus;
    // Rows count from 1, and 0 means that nothing is selected. It is applied to the tree in every
    // case, though only those with the focus on the tree turn on it.
    std::int32_t tree_selected;
    const char* expected;
  };
  // xterm reports a modified function key as a higher-numbered one, in steps of twelve: Ctrl adds
  // 24 and Alt adds 48. So Alt+F11 arrives as KEY_F(59), Ctrl+F11 as KEY_F(35) and Alt+F4 as
  // KEY_F(52). In the tree, row 1 is closed and hides rows 2 and 3, hence Down from 1 gives 4 and
  // Up from 4 gives 1; the drop list has no such gaps and goes from 0 to 1.
  const Case cases[] = {
      {"Alt+F11 as xterm sends it", Fn(KEY_F(59)), kTree, 0, "key 47A"},
      {"Alt+F12 as xterm sends it", Fn(KEY_F(60)), kTree, 0, "key 47B"},
      {"Escape then F11", Alt(Fn(KEY_F(11))), kButton, 0, "key 47A"},
      {"Escape then F12", Alt(Fn(KEY_F(12))), kButton, 0, "key 47B"},
      {"F11 alone stands in for Alt+F11", Fn(KEY_F(11)), kTree, 0, "key 47A"},
      {"F12 alone stands in for Alt+F12", Fn(KEY_F(12)), kEntry, 0, "key 47B"},
      {"Ctrl+F11 is neither", Fn(KEY_F(35)), kTree, 0, "(unhandled)"},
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
      {"Page down in the drop list by its dropped rows", Fn(KEY_NPAGE), kDrop, 0, "select 7 row 6"},
      {"space toggles the check box", Char(' '), kCheck, 0, "toggle 5"},
      {"Enter toggles the check box", Char('\r'), kCheck, 0, "toggle 5"},
      {"Enter in the entry searches", Char('\r'), kEntry, 0, "accept 6"},
      {"typing into the entry", Char('x'), kEntry, 0, "text 6 'abx'"},
      {"a letter beyond ASCII", Char(0xF3), kEntry, 0, "text 6 'ab\xF3'"},
      {"a character Windows-1252 lacks", Char(0x4E2D), kEntry, 0, "text 6 'ab?'"},
      {"backspace", Fn(KEY_BACKSPACE), kEntry, 0, "text 6 'a'"},
      {"DEL as backspace", Char(127), kEntry, 0, "text 6 'a'"},
      {"arrows mean nothing to a button", Fn(KEY_DOWN), kButton, 0, "(unhandled)"},
      {"a letter in the tree starts a search", Char('x'), kTree, 0, "text 6 'x'; focus 6"},
      {"so does a slash, with an empty text", Char('/'), kTree, 4, "text 6 ''; focus 6"},
      {"a slash searches from any control", Char('/'), kButton, 0, "text 6 ''; focus 6"},
      {"a letter on a button starts a search", Char('l'), kButton, 0, "text 6 'l'; focus 6"},
      {"a letter on the check box starts a search", Char('l'), kCheck, 0, "text 6 'l'; focus 6"},
      {"a letter with no focus starts a search", Char('l'), 0, 0, "text 6 'l'; focus 6"},
      {"a letter in the drop list chooses the next row it starts", Char('h'), kDrop, 0, "select 7 row 2"},
      {"a slash in the entry is typed", Char('/'), kEntry, 0, "text 6 'ab/'"},
      {"Alt and a button's hot letter", Alt(Char('a')), kTree, 0, "accept 1; focus 1"},
      {"Alt and a letter nobody marks", Alt(Char('z')), kTree, 0, "(unhandled)"},
      // Where Tab goes is the window's rule (its own tests): the key only asks it.
      {"Tab asks the window to move on", Char('\t'), kButton, 0, "tab"},
      {"Tab with no focus too", Char('\t'), 0, 0, "tab"},
      {"Shift+Tab asks it to move back", Fn(KEY_BTAB), kButton, 0, "back-tab"},
  };
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
    // The typing cases build on this text: 'x' gives "abx" and Backspace gives "a". A search
    // started from another control replaces it instead, so 'x' in the tree gives just "x".
    ControlOf(s, kEntry).value = "ab";
    ControlOf(s, kTree).selected_row = c.tree_selected;
    ControlOf(s, kTree).revealed_row = c.tree_selected;  // as a program's selection leaves it
    // The snapshot is reshaped only once the selected and revealed rows are in place. The other
    // tests that change a list's rows or selection keep the same order.
    Reshape(s);
    View view;
    view.focus = c.focus;
    // The view goes in twice, once to be decoded from and once as the state to compare with, so
    // "focus 6" appears only when the key itself moved the focus.
    EXPECT_EQ(Describe(DecodeKey(c.key, s, view), view), c.expected) << c.what;
  }
}

// Disabling a control takes out that control alone, while hiding the sheet takes out the controls
// on it too. With the button disabled, the tree is all that is left to receive the focus.
TEST(DecodeKey, LeavesOutControlsThatAreHiddenDisabledOrOnAHiddenSheet) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kButton).disabled = true;
  ControlOf(s, kSheet).hidden = true;
  EXPECT_EQ(FocusOrder(s), (std::vector<std::int32_t>{kTree}));
  View view;
  // The focus is put on the disabled button by hand, as when a control is disabled while it holds
  // the focus. Neither Enter nor its marked letter may then press it, although the same letter
  // gives "accept 1; focus 1" when the button is enabled.
  view.focus = kButton;
  EXPECT_EQ(Describe(DecodeKey(Char('\r'), s, view), view), "(unhandled)");
  EXPECT_EQ(Describe(DecodeKey(Alt(Char('a')), s, view), view), "(unhandled)");
}

// A list's keys start from the row the window shows as its cursor (the terminal waits for
// each key's input to be taken before it reads the next): nothing of its own is predicted.
TEST(DecodeKey, ListKeysStartFromTheRowTheWindowShows) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  View view;
  view.focus = kTree;
  // The decoded view is dropped and the snapshot still has nothing selected, so a second Down from
  // here would again name row 1. The cursor moves on only when the snapshot's selected row does,
  // as the next lines do by hand.
  EXPECT_EQ(Describe(DecodeKey(Fn(KEY_DOWN), s, view), view), "select 2 row 1");
  ControlOf(s, kTree).selected_row = 1;
  Reshape(s);
  // Row 1 is a closed branch, so the next row shown after it is 4.
  EXPECT_EQ(Describe(DecodeKey(Fn(KEY_DOWN), s, view), view), "select 2 row 4");
  Decoded d;

  view.focus = kEntry;
  ControlOf(s, kEntry).value = "ab";
  // Text works the other way round from a list's row: the edit is kept in the returned view while
  // the snapshot still says "ab". The next key must therefore start from d.view; decoded from the
  // older view, 'd' would give "abd" and lose the 'c'.
  d = DecodeKey(Char('c'), s, view);
  EXPECT_EQ(Describe(DecodeKey(Char('d'), s, d.view), d.view), "text 6 'abcd'");
}

// A tree control's keys, as on the desktop: the levels before and the selection in, what the
// window is asked to do out. MixedTree: 1 Raíz (-1) > 2 Hijo (2) > 3 Nieto (3); 4 Otra (1) >
// 5 Hoja (2); 6 Sola (1).
TEST(DecodeKey, TreeKeysOpenAndCloseBranchesAndWalkTheTree) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    std::int32_t selected;
    KeyPress key;
    const char* expected;
    // False once the person worked another control (Contraer Todo): the selection inside a
    // closed branch no longer shows, and the keys start from the first row shown.
    bool revealed = true;
  };
  const std::vector<Row> tree = MixedTree();
  // A row's number is its level, negative when the branch is closed. Here "a" is open, because a
  // deeper row follows it, and "b" is a closed branch at level 2 that holds "c". Left on "b" has
  // nothing to close and so goes up to row 1.
  const std::vector<Row> closed_child = {{"a", 1}, {"b", -2}, {"c", 3}, {"d", 1}};
  // Left and Right each have two steps: Right opens a closed branch and enters an open one, Left
  // closes an open branch and otherwise goes to the parent. For "*" on row 1 the subtree is rows 2
  // to 5, since row 6 is back at level 1. Its closed branches are 1, 2 and 4, opened in that order
  // from the top; the leaves 3 and 5 ask for nothing, and branch 6 is left closed.
  const Case cases[] = {
      {"Right opens a closed branch", tree, 1, Fn(KEY_RIGHT), "open 2 row 1"},
      {"Right on an open branch goes to its first child", tree, 4, Fn(KEY_RIGHT), "select 2 row 5"},
      {"Right on a leaf does nothing", tree, 6, Fn(KEY_RIGHT), "-"},
      {"Left closes an open branch", tree, 4, Fn(KEY_LEFT), "close 2 row 4"},
      {"Left on a leaf goes to its parent", tree, 5, Fn(KEY_LEFT), "select 2 row 4"},
      {"Left on a root leaf does nothing", tree, 6, Fn(KEY_LEFT), "-"},
      {"Left on a closed branch goes to its parent", closed_child, 2, Fn(KEY_LEFT), "select 2 row 1"},
      {"Left in a revealed row goes to its parent", tree, 3, Fn(KEY_LEFT), "select 2 row 2"},
      {"Left in a closed branch's revealed child", {{"a", -1}, {"b", -2}, {"c", 3}}, 3, Fn(KEY_LEFT), "select 2 row 2"},
      {"+ opens", tree, 1, Char('+'), "open 2 row 1"},
      {"+ on an open branch does nothing", tree, 4, Char('+'), "-"},
      {"- closes", tree, 4, Char('-'), "close 2 row 4"},
      {"- on a leaf does nothing", tree, 6, Char('-'), "-"},
      {"* opens the whole subtree", {{"a", -1}, {"b", -2}, {"c", 3}, {"d", -2}, {"e", 3}, {"f", -1}, {"g", 2}},
       1, Char('*'), "open 2 row 1; open 2 row 2; open 2 row 4"},
      {"nothing selected: the first row", tree, 0, Fn(KEY_RIGHT), "open 2 row 1"},
      {"Down walks into a revealed branch", tree, 2, Fn(KEY_DOWN), "select 2 row 3"},
      {"Enter on a branch still accepts", tree, 1, Char('\r'), "accept 2"},
      // Once the person worked another control (Contraer Todo), the window moved the selection
      // up to the closed branch that held it.
      {"Down from a selection moved up", tree, 1, Fn(KEY_DOWN), "select 2 row 4", false},
      {"Up from a selection moved up", tree, 1, Fn(KEY_UP), "select 2 row 1", false},
      {"Right from a selection moved up opens it", tree, 1, Fn(KEY_RIGHT), "open 2 row 1", false},
      {"Left from a selection moved up, on a closed root", tree, 1, Fn(KEY_LEFT), "-", false},
  };
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(c.rows);
    ControlOf(s, kTree).selected_row = c.selected;
    // With a revealed row the selection may lie inside closed branches and still be walked from,
    // as row 3 is under the closed rows 1 and 2. Zero reveals nothing, so the closed branches hide
    // their rows again.
    ControlOf(s, kTree).revealed_row = c.revealed ? c.selected : 0;  // as a program's selection leaves it
    Reshape(s);
    View view;
    view.focus = kTree;
    EXPECT_EQ(Describe(DecodeKey(c.key, s, view), view), c.expected) << c.what;
  }
}

// The search entry edits as a desktop edit control does: tabbing in selects its text, typing
// replaces a selection, the cursor moves and deletes where it is.
TEST(DecodeKey, TheEntryEditsAtItsCursor) {
  // The selection is all or nothing here: `select_all` covers the whole text, and otherwise there
  // is just a cursor, counted in bytes from the start of the text.
  struct Case {
    const char* what;
    bool select_all;
    std::size_t cursor;
    std::vector<KeyPress> keys;
    const char* text;        // the entry's text after the keys
    std::size_t cursor_after;
  };
  // npos stands for the end of the text whatever its length, so a view needn't know the text to
  // have its cursor there.
  const std::size_t end = std::string::npos;
  // In the first case 'l' replaces the selected "abc" and must also drop the selection, or 'i'
  // would replace the 'l' in turn; the result is "li" with the cursor at 2. Ctrl+U arrives as
  // character 21: with the cursor at 2 in "abc" it removes "ab" and leaves "c" with the cursor at
  // 0.
  const Case cases[] = {
      {"typing replaces a selected text", true, end, {Char('l'), Char('i')}, "li", 2},
      {"Backspace clears a selected text", true, end, {Fn(KEY_BACKSPACE)}, "", 0},
      {"Delete clears it too", true, end, {Fn(KEY_DC)}, "", 0},
      {"Left leaves the selection at the start", true, end, {Fn(KEY_LEFT), Char('x')}, "xabc", 1},
      {"End leaves it at the end", true, end, {Fn(KEY_END), Char('x')}, "abcx", 4},
      {"typing at the end", false, end, {Char('d')}, "abcd", 4},
      {"typing in the middle", false, 1, {Char('x')}, "axbc", 2},
      {"Home then type", false, end, {Fn(KEY_HOME), Char('x')}, "xabc", 1},
      {"Backspace before the cursor", false, 2, {Fn(KEY_BACKSPACE)}, "ac", 1},
      {"Backspace at the start does nothing", false, 0, {Fn(KEY_BACKSPACE)}, "abc", 0},
      {"Delete under the cursor", false, 1, {Fn(KEY_DC)}, "ac", 1},
      {"Delete at the end does nothing", false, end, {Fn(KEY_DC)}, "abc", 3},
      {"Ctrl+U removes what lies before the cursor", false, 2, {Char(21)}, "c", 0},
      {"Right stops at the end", false, end, {Fn(KEY_RIGHT), Fn(KEY_RIGHT), Char('x')}, "abcx", 4},
  };
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
    ControlOf(s, kEntry).value = "abc";
    View view;
    view.focus = kEntry;
    view.select_all = c.select_all;
    view.cursor = c.cursor;
    // Each key is decoded from the view the one before it returned, while the snapshot keeps
    // saying "abc". The edits add up only through that view.
    for (const KeyPress& k : c.keys) view = DecodeKey(k, s, view).view;
    // Keys that change no text may leave `typing` unset, which means that the snapshot's text
    // still stands; "abc" is that text.
    EXPECT_EQ(view.typing.value_or("abc"), c.text) << c.what;
    // A cursor still at npos is brought down to the text's length before it is compared: after
    // Delete at the end of "abc" it counts as 3.
    EXPECT_EQ(std::min(view.cursor, view.typing.value_or("abc").size()), c.cursor_after) << c.what;
  }
}

// Tabbed into, the window selects the entry's text (its rule); the terminal follows it, and
// what is typed replaces the text.
TEST(DecodeKey, TypingReplacesTheTextTheWindowSelected) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kEntry).value = "Ayuda";
  // The snapshot already has the focus on the entry while the view below is still on the check
  // box. That difference is what FollowSnapshot has to pick up.
  s.focus = kEntry;
  // The selection ends at 5, the length of "Ayuda", and its start is left as the test window sets
  // it. The view then has to treat the whole text as selected.
  ControlOf(s, kEntry).selection_end = 5;
  ControlOf(s, kEntry).cursor = 5;
  View view;
  view.focus = kCheck;
  FollowSnapshot(view, s);
  // The rest makes sense only with the focus on the entry, so the test stops here if it did not
  // move.
  ASSERT_EQ(view.focus, kEntry);
  EXPECT_TRUE(view.select_all);
  const Decoded d = DecodeKey(Char('l'), s, view);
  EXPECT_EQ(Describe(d, view), "text 6 'l'");
}

// Every row a decoded key names is a row of the list; a cursor stays within the text.
void Check(const Decoded& d, std::size_t rows) {
  for (const Input& input : d.inputs) {
    // These are the kinds whose row is checked. For the others `row` has no meaning here, so it is
    // left alone.
    if (input.kind == Input::Kind::kSelect || input.kind == Input::Kind::kOpenBranch ||
        input.kind == Input::Kind::kCloseBranch) {
      // Together the two bounds also cover an empty list: with no rows, no number is both at least
      // 1 and at most 0, so any input of these kinds fails.
      EXPECT_GE(input.row, 1);
      EXPECT_LE(input.row, static_cast<std::int32_t>(rows));
    }
    if (input.kind == Input::Kind::kSetText) {
      // The entry holds "abc" and a single key adds at most one byte, which makes four. The limit
      // works because the keys are decoded one by one from the same view and never add up.
      EXPECT_LE(input.text.size(), 4u);
    }
  }
  // npos is allowed because it means the end of the text. Without `typing` the view has no text of
  // its own to measure the cursor against.
  if (d.view.typing && d.view.cursor != std::string::npos) {
    EXPECT_LE(d.view.cursor, d.view.typing->size());
  }
}

// Whatever a snapshot and the view hold, keys and the mouse are decoded without overflow into
// rows of the list.
TEST(DecodeKey, AnySnapshotValuesGiveRowsOfTheList) {
  // The smallest value has no positive counterpart in 32 bits, so turning a closed branch's level
  // positive by plain negation would overflow for kMin, though not for kMin + 1.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    qx::runtime::Rect window, list;
    std::vector<Row> rows;
    std::int32_t selected, choosing;
    int scroll;
  };
  // The rectangles make a plain sum of position and size overflow, as kMax + kMax does, or come
  // out negative, as kMin + kMax = -1 does. The rows add levels at both limits and at 0, and the
  // selected rows lie far outside the list. The last case has no rows at all, yet claims that row
  // 5 is selected.
  const Case cases[] = {
      {{0, 0, kMax, kMax}, {kMax, kMax, kMax, kMax}, MixedTree(), kMax, 0, -1},
      {{kMin, kMin, kMin, kMin}, {kMin, kMin, kMin, kMin}, MixedTree(), kMin, kMin, kMin},
      {{0, 0, 120, 120}, {4, 48, kMax, kMax}, {{"hondo", kMax}, {"negado", kMin}, {"x", kMin + 1}}, 2, kMax,
       std::numeric_limits<int>::max()},
      {{0, 0, 120, 120}, {kMin, 48, kMax, 64}, {{"a", kMin}, {"b", kMax}, {"c", kMin}}, 1, 0, -1},
      {{0, 0, 120, 120}, {4, 48, 100, 64}, {{"a", 0}, {"b", kMin}, {"c", 0}}, 3, 0, 0},
      {{0, 0, 120, 120}, {4, 48, 100, 64}, {}, 5, 7, 3},
  };
  const KeyPress keys[] = {Fn(KEY_DOWN), Fn(KEY_UP),    Fn(KEY_NPAGE), Fn(KEY_PPAGE), Fn(KEY_HOME),
                           Fn(KEY_END),  Fn(KEY_RIGHT), Fn(KEY_LEFT),  Char('+'),     Char('-'),
                           Char('*'),    Char('\r'),    Char(' '),     Char('x'),     Fn(KEY_BACKSPACE),
                           Fn(KEY_DC),   Char('\t'),    Fn(KEY_BTAB),  Char(21)};
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(c.rows);
    s.rect = c.window;
    for (const std::int32_t list : {kTree, kDrop}) {
      ControlOf(s, list).rect = c.list;
      ControlOf(s, list).selected_row = c.selected;
      // Both lists get the same rows, so the one count passed to Check is right whichever of them
      // has the focus. For the tree itself this is a plain self-assignment.
      ControlOf(s, list).rows = ControlOf(s, kTree).rows;
    }
    ControlOf(s, kDrop).box_row = c.choosing;
    Reshape(s);
    ControlOf(s, kEntry).rect = c.list;
    ControlOf(s, kEntry).value = "abc";
    // Each case is repeated with the focus on the tree, the drop list, the entry and, with 0, on
    // no control.
    for (const std::int32_t focus : {kTree, kDrop, kEntry, 0}) {
      SCOPED_TRACE("focus " + std::to_string(focus) + ", list at " + std::to_string(c.list.x) +
                   ", selected " + std::to_string(c.selected));
      View view;
      view.focus = focus;
      view.scroll = c.scroll;
      // One below npos lies far beyond "abc" without being the value that means the end. An edit
      // has to bring it within the text first, and a cursor moved by simple addition would soon
      // wrap round to 0.
      view.cursor = focus == kEntry ? std::string::npos - 1 : std::string::npos;
      for (const KeyPress& key : keys) {
        SCOPED_TRACE("key " + std::to_string(key.code));
        // The returned view is checked and then dropped, so every key meets the extreme values
        // afresh rather than a view that an earlier key has already put in order.
        Check(DecodeKey(key, s, view), c.rows.size());
      }
      // The mouse over a few cells of a 40 x 12 terminal: a press, a double click, the wheel.
      for (const auto& [column, row] : {std::pair{0, 0}, {10, 5}, {20, 8}, {39, 11}}) {
        // The cells run from the first corner to the last one, 39 and 11 being the highest column
        // and row in a terminal of 40 by 12.
        const Hit hit = HitTest(s, 40, 12, view, column, row);
        // In xterm's mouse reports 0 is the left button, and 64 and 65 are the wheel turned up and
        // down.
        for (const int button : {0, 64, 65}) {
          KeyPress mouse = Fn(KEY_MOUSE);
          mouse.mouse = {.column = column, .row = row, .button = button};
          Check(DecodeMouse(mouse, s, view, hit, button == 0), c.rows.size());
        }
      }
    }
  }
}

TEST(DecodeKey, TheDropListDropsAndPutsAwayBeforeEscapeCloses) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  View view;
  view.focus = kDrop;
  view = DecodeKey(Fn(KEY_F(4)), s, view).view;
  EXPECT_TRUE(view.dropped);
  Decoded d = DecodeKey(Char(27), s, view);
  // Escape is taken by the dropped list, so nothing reaches the window; a "close" here would lose
  // the window along with the list.
  EXPECT_EQ(Describe(d, view), "-");
  EXPECT_FALSE(d.view.dropped);
  // The same key decoded from the view with the list put away now closes the window. What Escape
  // means depends on `dropped` alone, so the caller has to keep the returned view.
  EXPECT_EQ(Describe(DecodeKey(Char(27), s, d.view), d.view), "close");
  // This starts from the view whose list was just put away, so `dropped` can be true afterwards
  // only because Alt+Down set it.
  view = DecodeKey(Alt(Fn(KEY_DOWN)), s, d.view).view;
  EXPECT_TRUE(view.dropped) << "Alt+Down drops it too";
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
  // The buttons are separate bits, so their sum is the set of them. Right from Yes goes to No, and
  // from No, the last, back to Yes; Left from Yes goes round to Cancel. Escape looks for Cancel,
  // then for No, and with neither gives no answer. It leaves the chosen button where it was, which
  // is why Yes stays chosen while the answer is Cancel.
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
    // FirstChoice works out the button chosen before any key: the default if it is in the set,
    // otherwise the first. DecodeMessageKey then starts from that button, so the cases about
    // defaults cover both functions together.
    const MessageKey m = DecodeMessageKey(c.key, request, FirstChoice(request));
    EXPECT_EQ(m.chosen, c.chosen_after) << c.what;
    EXPECT_EQ(m.answer.value_or(0), c.answer) << c.what;
  }
}

}  // namespace
