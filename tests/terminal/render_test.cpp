// The renderer, without a terminal: snapshots made here, screens compared as text.
#include "qx/terminal/render.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../GH71/watchdog.h"
#include "test_window.h"

namespace {

using namespace qx::terminal;
using namespace qx::terminal::testing;
using qx::runtime::Rect;

TEST(CellMapping, DialogUnitsRoundToTheNearestCell) {
  struct Case { Rect rect; CellRect cells; };
  const Case cases[] = {
      {{0, 0, 217, 374}, {0, 0, 54, 47}},     // the menu window
      {{3, 71, 209, 298}, {1, 9, 52, 37}},    // its tree list
      {{3, 57, 209, 14}, {1, 7, 52, 2}},      // the button above the tree: they meet at row 9
      {{7, 19, 13, 10}, {2, 2, 3, 2}},        // the narrow search entry still shows
      {{0, 0, 1, 3}, {0, 0, 0, 0}},           // too small for a cell
      {{10, 10, -1, -1}, {3, 1, 0, 0}},       // a size never comes out negative
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellsOf(c.rect), c.cells) << c.rect.x << "," << c.rect.y << " " << c.rect.width
                                        << "x" << c.rect.height;
  }
}

TEST(Render, DrawsTheFrameTitleSheetControlsAndTreeAsText) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kDrop).selected_row = ControlOf(s, kDrop).box_row = 4;
  Reshape(s);
  ControlOf(s, kEntry).value = "ab";
  ControlOf(s, kCheck).value = "1";
  const Grid grid = Render(s, 32, 17);
  EXPECT_EQ(grid.Text(),
            "┌─ Prueba ─────────────────────┐\n"
            "│  [Aceptar]                   │\n"
            "│                              │\n"
            "│┌───────────────────────────┐ │\n"
            "││ ab      Otra      ▼ [X]   │ │\n"
            "││                           │ │\n"
            "│└───────────────────────────┘ │\n"
            "│  + Raíz                      │\n"
            "│  - Otra                      │\n"
            "│      Hoja                    │\n"
            "│    Sola                      │\n"
            "│                              │\n"
            "│                              │\n"
            "│                              │\n"
            "│                              │\n"
            "│                              │\n"
            "└──────────────────────────────┘\n");
}

// The messages of the entry and the check box label them from the line above, where that line
// is free; a tab's text there keeps its place.
// A title longer than the frame ends in "…" where it is cut; one that fits is drawn whole.
TEST(Render, ATitleTooLongForTheFrameEndsInAnEllipsis) {
  struct Case { const char* title; const char* top; };
  const Case cases[] = {
      {"Impresi\xF3n de Facturas (PUDR:WINFACIMP)", "┌─ Impresión de Facturas (PU… ─┐"},
      {"Liquidaci\xF3n (PUDR:LIQCNV)", "┌─ Liquidación (PUDR:LIQCNV) ──┐"},
  };
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
    s.title = c.title;
    EXPECT_EQ(Render(s, 32, 17).Line(0), c.top) << c.title;
  }
}

TEST(Render, TheEntryAndTheCheckBoxCarryTheirMessagesWhereThereIsRoom) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  qx::runtime::ControlDefinition entry = *ControlOf(s, kEntry).definition;
  qx::runtime::ControlDefinition check = *ControlOf(s, kCheck).definition;
  entry.message = "Buscar";
  check.message = "Exacto";
  ControlOf(s, kEntry).definition = &entry;
  ControlOf(s, kCheck).definition = &check;
  EXPECT_EQ(Render(s, 32, 17).Line(3), "│┌─Buscar───────────Exacto───┐ │");
  View view;
  view.focus = kEntry;
  EXPECT_EQ(Render(s, 32, 17, view).Line(3), "│┌─Buscar───────────Exacto───┐ │") << "also while typing";
  ControlOf(s, kTab).text = "Hoja";
  EXPECT_EQ(Render(s, 32, 17).Line(3), "│┌─Hoja─────────────Exacto───┐ │");
}

TEST(Render, LeavesOutHiddenControlsAndWhatTheyHold) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kHidden).hidden = false;
  EXPECT_NE(Render(s, 32, 17).Line(1).find("Oculto"), std::string::npos);
  ControlOf(s, kHidden).hidden = true;
  EXPECT_EQ(Render(s, 32, 17).Line(1).find("Oculto"), std::string::npos);

  // Hiding the sheet hides the controls on its tab too.
  ControlOf(s, kCheck).value = "1";
  ControlOf(s, kSheet).hidden = true;
  const Grid grid = Render(s, 32, 17);
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(grid.Line(row), "│                              │") << row;
}

TEST(Render, DimsDisabledControls) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kButton).disabled = true;
  const Grid grid = Render(s, 32, 17);
  EXPECT_EQ(grid.Line(1), "│  [Aceptar]                   │");
  EXPECT_NE(grid.At(4, 1).attributes & attribute::kDim, 0);
  EXPECT_EQ(grid.At(3, 7).attributes & attribute::kDim, 0) << "the tree is not disabled";
}

TEST(Render, MarksTheFocusedControlAndTheSelectedRow) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kTree).selected_row = 4;  // "Otra", the second row shown
  ControlOf(s, kTree).revealed_row = 4;  // as a program's selection leaves it
  Reshape(s);
  View view;
  view.focus = kButton;
  Grid grid = Render(s, 32, 17, view);
  EXPECT_NE(grid.At(4, 1).attributes & attribute::kReverse, 0);
  EXPECT_NE(grid.At(4, 8).attributes & attribute::kReverse, 0) << "the selection shows unfocused";
  EXPECT_EQ(grid.At(4, 7).attributes & attribute::kReverse, 0);

  // A list shows the row the window selected, nothing of the keys' own.
  view.focus = kTree;
  ControlOf(s, kTree).selected_row = 6;
  Reshape(s);
  grid = Render(s, 32, 17, view);
  EXPECT_NE(grid.At(4, 10).attributes & attribute::kReverse, 0);
  EXPECT_EQ(grid.At(4, 8).attributes & attribute::kReverse, 0);

  // What is being typed stays in the focused entry's own six cells, scrolled so that the
  // cursor shows; the drop list beside it shows its own text, none of it drawn over.
  view.focus = kEntry;
  struct Case { const char* typed; std::size_t cursor; const char* line; int cursor_column; };
  const Case cases[] = {
      {"abc", std::string::npos, "││ abc               ▼ [ ]   │ │", 6},
      {"abcdefgh", std::string::npos, "││ defgh             ▼ [ ]   │ │", 8},
      {"abcdefgh", 0, "││ abcdef            ▼ [ ]   │ │", 3},
      {"abcdefgh", 6, "││ bcdefg            ▼ [ ]   │ │", 8},
  };
  for (const Case& c : cases) {
    view.typing = c.typed;
    view.cursor = c.cursor;
    grid = Render(s, 32, 17, view);
    EXPECT_EQ(grid.Line(4), c.line) << c.typed << " " << c.cursor;
    EXPECT_EQ(grid.Cursor(), (std::pair{c.cursor_column, 4})) << c.typed << " " << c.cursor;
    EXPECT_EQ(grid.At(c.cursor_column, 4).attributes, attribute::kUnderline) << c.typed;
    EXPECT_NE(grid.At(c.cursor_column == 3 ? 4 : 3, 4).attributes & attribute::kReverse, 0) << c.typed;
    EXPECT_EQ(grid.At(9, 4).attributes & attribute::kReverse, 0) << "the entry ends at its cells";
  }
  view.cursor = std::string::npos;
  qx::runtime::WindowSnapshot over = TestWindow({{"Ra\xEDz", -1}, {"Otra Hoja Sola", 1}});
  ControlOf(over, kDrop).selected_row = ControlOf(over, kDrop).box_row = 2;
  Reshape(over);
  view.typing = "abcdefgh";
  EXPECT_EQ(Render(over, 32, 17, view).Line(4), "││ defgh   Otra Hoja ▼ [ ]   │ │");
}

TEST(Render, ScrollsTheTreeSoTheSelectedRowShows) {
  std::vector<Row> rows;
  static const std::string kNames[] = {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"};
  for (const std::string& name : kNames) rows.push_back({name.c_str(), 1});
  qx::runtime::WindowSnapshot s = TestWindow(rows);
  ControlOf(s, kTree).selected_row = 10;
  ControlOf(s, kTree).revealed_row = 10;  // as a program's selection leaves it
  Reshape(s);
  const Grid grid = Render(s, 32, 17);  // the tree has 8 rows
  // Rows out of view are marked on the tree's right edge: above here, none below.
  EXPECT_EQ(grid.Line(7), "│    r3                   ▲    │");
  EXPECT_EQ(grid.Line(14), "│ ▸  r10                       │");
  ControlOf(s, kTree).selected_row = 1;
  ControlOf(s, kTree).revealed_row = 1;  // as a program's selection leaves it
  Reshape(s);
  const Grid top = Render(s, 32, 17);
  EXPECT_EQ(top.Line(7), "│ ▸  r1                        │");
  EXPECT_EQ(top.Line(14), "│    r8                   ▼    │");
  EXPECT_EQ(Render(s, 32, 17, View{kTree, std::nullopt}, RenderOptions{}).Text().find("▲"), std::string::npos);
  // A tree reaching under the window's frame, as the menu's does, marks the rows below on its
  // last line on screen.
  ControlOf(s, kTree).rect.height = 96;
  const Grid cut = Render(s, 32, 17);
  EXPECT_EQ(cut.Line(15), "│    r9                   ▼    │");
}

TEST(Render, ClipsToATerminalSmallerThanTheWindow) {
  const qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  for (const auto& [columns, rows] : {std::pair{12, 5}, std::pair{1, 1}, std::pair{0, 0}, std::pair{32, 3}}) {
    const Grid grid = Render(s, columns, rows);
    EXPECT_EQ(grid.Columns(), columns);
    EXPECT_EQ(grid.Rows(), rows);
  }
  EXPECT_EQ(Render(s, 12, 5).Text(),
            "┌─ Prueba ──\n"
            "│  [Aceptar]\n"
            "│\n"
            "│┌──────────\n"
            "││\n");
}

// A search hit inside a collapsed branch: the path to it shows, the row is highlighted, and
// the snapshot's levels are what they were.
TEST(Render, RevealsTheSelectedRowInsideACollapsedBranchWithoutTouchingTheLevels) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kTree).selected_row = 3;  // "Nieto", under the collapsed "Raíz"
  ControlOf(s, kTree).revealed_row = 3;  // as a program's selection leaves it
  Reshape(s);
  const Grid grid = Render(s, 32, 17);
  EXPECT_EQ(grid.Line(7), "│  - Raíz                      │");
  EXPECT_EQ(grid.Line(8), "│    - Hijo                    │");
  EXPECT_EQ(grid.Line(9), "│ ▸      Nieto                 │");
  EXPECT_EQ(grid.Line(10), "│  - Otra                      │");
  EXPECT_NE(grid.At(8, 9).attributes & attribute::kReverse, 0);
  EXPECT_NE(grid.At(8, 9).attributes & attribute::kBold, 0);
  std::vector<std::int32_t> levels;
  for (const auto& row : ControlOf(s, kTree).rows) levels.push_back(row.level);
  EXPECT_EQ(levels, (std::vector<std::int32_t>{-1, 2, 3, 1, 2, 1}));
}

// The same selection once the tree shows its levels again (after Contraer Todo): the window
// moved it up to the closed branch that holds it, and that row is marked, where Enter acts.
TEST(Render, TheRowMarkedIsTheSelectedRowTheWindowShows) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kTree).selected_row = 1;
  Reshape(s);
  View view;
  view.focus = kTree;
  const Grid grid = Render(s, 32, 17, view);
  EXPECT_EQ(grid.Line(7), "│ ▸+ Raíz                      │");
  EXPECT_EQ(grid.Line(8), "│  - Otra                      │");
  EXPECT_NE(grid.At(8, 7).attributes & attribute::kReverse, 0);
  for (int line = 8; line < 11; ++line) {
    EXPECT_EQ(grid.At(8, line).attributes & attribute::kReverse, 0) << line;
  }
}

// With nothing selected no row is marked, focus or not: a marker on a row Enter would not run
// would mislead.
TEST(Render, ATreeWithNoSelectionMarksNoRow) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  for (const std::int32_t focus : {kTree, kButton}) {
    View view;
    view.focus = focus;
    const Grid grid = Render(s, 32, 17, view);
    for (int line = 7; line < 11; ++line) {
      EXPECT_EQ(grid.At(8, line).attributes & attribute::kUnderline, 0) << line;
      EXPECT_EQ(grid.Line(line).find("▸"), std::string::npos) << line;
    }
  }
}

// Whatever a snapshot holds, rendering is defined: no overflow, no endless loop, no
// allocation the size of a level.
TEST(Render, AnySnapshotValuesRenderWithinTheGrid) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case { Rect window; Rect tree; std::vector<Row> rows; std::int32_t selected; };
  const Case cases[] = {
      {{0, 0, kMax, kMax}, {kMax, kMax, kMax, kMax}, MixedTree(), 3},
      {{kMin, kMin, kMin, kMin}, {kMin, kMin, kMin, kMin}, MixedTree(), 1},
      {{0, 0, 120, 120}, {4, 48, kMax, kMax}, {{"hondo", kMax}, {"negado", kMin}, {"x", kMin + 1}}, 2},
      {{0, 0, 120, 120}, {kMin, 48, kMax, 64}, {{"a", kMin}, {"b", kMax}}, kMax},
      {{0, 0, 120, 120}, {4, 48, 100, 64}, {{"a", 0}, {"b", kMin}, {"c", 0}}, kMin},
      {{kMax, kMax, 120, 120}, {4, 48, 100, 64}, MixedTree(), 0},
      // A window and a list as large as a size can be, from the window's corner: what is drawn
      // is the grid's cells, not the list's.
      {{0, 0, kMax, kMax}, {0, 0, kMax, kMax}, MixedTree(), 3},
  };
  const gh71::testing_support::Watchdog watchdog("rendering windows far larger than the grid", std::chrono::seconds(60));
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(c.rows);
    s.rect = c.window;
    ControlOf(s, kTree).rect = c.tree;
    ControlOf(s, kTree).selected_row = c.selected;
    ControlOf(s, kTree).revealed_row = c.selected;  // as a program's selection leaves it
    ControlOf(s, kEntry).rect = c.tree;
    ControlOf(s, kEntry).value = "abc";
    View view;
    view.focus = kEntry;
    view.cursor = 2;
    const Grid grid = Render(s, 40, 12, view);
    EXPECT_EQ(grid.Rows(), 12);
    Reshape(s);
    EXPECT_EQ(VisibleRows(ControlOf(s, kTree)).size() <= c.rows.size(), true);
    for (const auto& r : ControlOf(s, kTree).shapes) EXPECT_GE(r.depth, 1);
  }
}

TEST(Render, AHiddenWindowShowsNothing) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  s.hidden = true;
  EXPECT_EQ(Render(s, 10, 3).Text(), "\n\n\n");
}

TEST(VisibleRows, CollapsedBranchesHideTheirDescendantsInTreesOnly) {
  struct Case {
    std::vector<Row> rows;
    bool tree;
    std::vector<std::int32_t> visible;
  };
  const Case cases[] = {
      {MixedTree(), true, {1, 4, 5, 6}},
      {MixedTree(), false, {1, 2, 3, 4, 5, 6}},  // the drop list shows every row
      {{{"a", -1}, {"b", -2}, {"c", 3}, {"d", 2}, {"e", 1}}, true, {1, 5}},
      {{{"a", 1}, {"b", -2}, {"c", 3}, {"d", 2}}, true, {1, 2, 4}},
      {{{"a", -1}}, true, {1}},  // a collapsed last row hides nothing after it
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    qx::runtime::ControlSnapshot list;
    list.tree = c.tree;
    for (const Row& r : c.rows) list.rows.push_back({.text = r.text, .level = r.level});
    Reshape(list);
    EXPECT_EQ(VisibleRows(list), c.visible) << c.rows.size() << " rows, tree " << c.tree;
  }
}

TEST(MessageBox, ShowsCaptionLinesAndButtonsWithTheChosenOneReversed) {
  Grid grid(40, 9);
  qx::runtime::MessageRequest request;
  request.caption = "QXDRM  ";  // padded, as the system's captions are: the blanks do not show
  request.text = "Primera|Segunda\r\nTercera";
  request.buttons = qx::runtime::button::kYes + qx::runtime::button::kCancel;
  DrawMessage(grid, request, qx::runtime::button::kCancel);
  EXPECT_EQ(grid.Text(),
            "\n"
            "          ┌─ QXDRM ──────────┐\n"
            "          │ Primera          │\n"
            "          │ Segunda          │\n"
            "          │ Tercera          │\n"
            "          │                  │\n"
            "          │ [Sí] [Cancelar]  │\n"
            "          └──────────────────┘\n"
            "\n");
  EXPECT_EQ(grid.At(13, 6).attributes & attribute::kReverse, 0);
  EXPECT_NE(grid.At(17, 6).attributes & attribute::kReverse, 0);

  // A click finds the button drawn under it: "[Sí]" from column 12, "[Cancelar]" from 17.
  struct Case { int column; int row; std::int32_t button; };
  const Case cases[] = {{12, 6, qx::runtime::button::kYes},    {15, 6, qx::runtime::button::kYes},
                        {16, 6, 0},                            {17, 6, qx::runtime::button::kCancel},
                        {26, 6, qx::runtime::button::kCancel}, {27, 6, 0},
                        {13, 5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(MessageButtonAt(request, {0, 0, 40, 9}, c.column, c.row), c.button) << c.column << "," << c.row;
  }
}

TEST(StatusLine, TakesTheLastRowInUtf8) {
  Grid grid(30, 3);
  DrawStatus(grid, "Menú oculto: F5 lo muestra");
  EXPECT_EQ(grid.Line(2), "Menú oculto: F5 lo muestra");
  EXPECT_NE(grid.At(29, 2).attributes & attribute::kReverse, 0);
}


// The selected row's own colours come through exactly for terminals that show them, and as
// the nearest of eight for the rest; without colours, attributes alone set it apart.
TEST(Render, TheSelectedRowKeepsItsColoursOrTurnsToAttributesWithout) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  auto& tree = ControlOf(s, kTree);
  tree.selected_row = 4;  // "Otra", drawn on row 8
  tree.revealed_row = 4;  // as a program's selection leaves it
  Reshape(tree);
  for (auto& row : tree.rows.Edit()) {
    row.selected_fg = 0xFFFFFF;
    row.selected_bg = 0x2FAAFB;  // amber, blue-green-red
  }
  View view;
  view.focus = kTree;
  const Grid coloured = Render(s, 32, 17, view);
  EXPECT_EQ(coloured.At(4, 8).fg_exact, 0xFFFFFF);
  EXPECT_EQ(coloured.At(4, 8).bg_exact, 0x2FAAFB);
  EXPECT_EQ(coloured.At(4, 8).bg, Colour::kYellow);
  EXPECT_EQ(coloured.At(4, 8).attributes & attribute::kReverse, 0);

  RenderOptions plain;
  plain.colour = false;
  const Grid grid = Render(s, 32, 17, view, plain);
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const Cell& cell = grid.At(column, row);
      ASSERT_TRUE(cell.fg == Colour::kDefault && cell.bg == Colour::kDefault && cell.fg_exact < 0 &&
                  cell.bg_exact < 0)
          << column << "," << row;
    }
  }
  EXPECT_NE(grid.At(4, 8).attributes & attribute::kReverse, 0) << "the selection";
  EXPECT_NE(grid.At(4, 8).attributes & attribute::kBold, 0);
  EXPECT_EQ(grid.At(4, 9).attributes & attribute::kReverse, 0) << "a row not selected";
}

// Eight colours (the Linux console) may draw the window's colour as its entry's and its box's
// white, and the selection's amber as a neighbour's: the entry and the drop-down box are
// reversed (the focused one bold, the others underlined), the selection reversed.
TEST(Render, FewColoursMarkTheEntryTheBoxAndTheSelection) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kTree).selected_row = 4;
  ControlOf(s, kTree).revealed_row = 4;
  Reshape(s);
  for (auto& row : ControlOf(s, kTree).rows.Edit()) {
    row.selected_fg = 0xFFFFFF;
    row.selected_bg = 0x2FAAFB;
  }
  RenderOptions few;
  few.few_colours = true;
  constexpr std::uint8_t kReverseUnderline = attribute::kReverse | attribute::kUnderline;
  constexpr std::uint8_t kReverseBold = attribute::kReverse | attribute::kBold;
  struct Case { std::int32_t focus; int column; int row; std::uint8_t has; const char* what; };
  const Case cases[] = {
      {kTree, 3, 4, kReverseUnderline, "the entry, unfocused"},
      {kTree, 12, 4, kReverseUnderline, "the drop-down box, unfocused"},
      {kDrop, 12, 4, kReverseBold, "the drop-down box, focused"},
      {kTree, 4, 8, kReverseBold, "the selected row"},
  };
  for (const Case& c : cases) {
    const Grid grid = Render(s, 32, 17, View{c.focus, std::nullopt}, few);
    EXPECT_EQ(grid.At(c.column, c.row).attributes & c.has, c.has) << c.what;
  }
  EXPECT_EQ(Render(s, 32, 17, View{kTree, std::nullopt}, few).At(4, 9).attributes & attribute::kReverse, 0)
      << "a row not selected";
}


// With eight colours the entries' pairs can come out as one colour on itself: the selected
// white on amber is white on yellow, readable; a pale row on white is not, and gets black.
TEST(ReadableOn, EightColoursNeverDrawAColourOnItself) {
  struct Case { std::int32_t fg; std::int32_t bg; Colour drawn; };
  const Case cases[] = {
      {0xFFFFFF, 0x2FAAFB, Colour::kWhite},   // selected: white on amber
      {0xE0E0E0, 0xFFFFFF, Colour::kBlack},   // light grey on white
      {0x800000, 0x8A2C0E, Colour::kWhite},   // dark blue on dark blue
      {0x00FFFF, 0x00D7FF, Colour::kBlack},   // yellow on gold
      {-1, 0xFFFFFF, Colour::kDefault},       // the terminal's own foreground
  };
  for (const Case& c : cases) {
    const Colour drawn = ReadableOn(NearestColour(c.fg), NearestColour(c.bg));
    EXPECT_EQ(drawn, c.drawn) << std::hex << c.fg << " on " << c.bg;
    if (drawn != Colour::kDefault) {
      EXPECT_NE(drawn, NearestColour(c.bg));
    }
  }
}

TEST(AsciiOf, FramesGlyphsAndAccentsHaveTheirNearestAscii) {
  struct Case { const char* glyph; char ascii; };
  const Case cases[] = {
      {"a", 'a'}, {"┌", '+'}, {"─", '-'}, {"│", '|'}, {"┘", '+'}, {"▼", 'v'}, {"←", '<'},
      {"í", 'i'}, {"Ñ", 'N'}, {"ó", 'o'}, {"¿", '?'}, {"\x01", ' '}, {"€", '?'},
  };
  for (const Case& c : cases) EXPECT_EQ(AsciiOf(c.glyph), c.ascii) << c.glyph;
}

}  // namespace
