// Rendering a window's snapshot to a grid of cells: a pure function of the snapshot, the
// terminal's size and the few things only the terminal knows (where its focus is, what is
// being typed). Dialog units map to cells at 4 across and 8 down per cell; the window's client
// area starts inside a one-cell frame whose top edge carries the title. Whatever does not fit
// the terminal is cut off.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/front_end/list_rows.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/snapshot.h"
#include "qx/terminal/grid.h"

namespace qx::terminal {

inline constexpr int kUnitsPerColumn = 4;
inline constexpr int kUnitsPerRow = 8;

// Dialog units to cells, rounded to the nearest: the cell an edge at `units` falls on.
// Defined for any sum of two 32-bit values.
constexpr int ColumnOf(std::int64_t units) {
  return static_cast<int>((units + kUnitsPerColumn / 2) / kUnitsPerColumn);
}
constexpr int RowOf(std::int64_t units) {
  return static_cast<int>((units + kUnitsPerRow / 2) / kUnitsPerRow);
}

// Where a rectangle of dialog units lands, in cells of the client area. Both edges are
// rounded, so controls that meet in dialog units meet in cells.
struct CellRect {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};
CellRect CellsOf(const runtime::Rect& rect);

// What the terminal adds to a snapshot.
struct View {
  std::int32_t focus = 0;             // the control the terminal's focus is on; 0: none
  std::optional<std::string> typing;  // the focused entry's text as typed so far, Windows-1252
  // Where typing goes in the focused entry's text: a character index, past the end for the end.
  std::size_t cursor = std::string::npos;
  // The focused entry's whole text is selected, as on tabbing into it: typing replaces it.
  bool select_all = false;
  bool dropped = false;  // the focused drop-down list shows its rows
  // The first row the focused list shows, where the wheel scrolled it (an index into the rows
  // shown); -1: wherever the selection needs.
  int scroll = -1;
  // The first row each list the focus has left shows (as `scroll`, by control), and its
  // cursor row then: a list stays where it was scrolled while a popup, an entry or a question
  // has the focus, until its selection moves (a search hit shows).
  struct Kept {
    int first = -1;
    std::int32_t row = 0;
  };
  std::map<std::int32_t, Kept> scrolls = {};
  // With more than one menu open, each is numbered in its frame ("─ 2. Facturacion ─"), as the
  // help lists them; 0: no number.
  int number = 0;
};

// Which rows a list shows, as the window shapes them.
using front_end::VisibleRows;
// The rows a drop-down list shows when dropped, as its definition asks (8 when it does not).
int DropRows(const runtime::ControlSnapshot& list);
// The row a list's keys start from and its marker shows: the window's cursor row (a tree's
// selection, a drop-down list's box row).
std::int32_t CurrentRow(const runtime::ControlSnapshot& list, const View& view);
// Where `list` starts, as `scroll` says: the focused one's, or the one it was left at.
int ScrollOf(const runtime::ControlSnapshot& list, const View& view);

// Where a list's rows land: the rows it shows, the index of the first one in view, and how
// many fit. Scrolled just far enough that `selected` shows, unless `scroll` (View::scroll)
// says where it starts.
struct ListPlacement {
  std::vector<std::int32_t> rows;
  int first = 0;
  int height = 1;
};
ListPlacement PlaceList(const runtime::ControlSnapshot& list, const CellRect& area,
                        std::int32_t selected, int visible_height, int scroll = -1);

// What lies under a cell of the rendered window: the control, a list's row, and whether the
// cell is the row's branch sign. `dropped`: the row is in a dropped list.
struct Hit {
  std::int32_t control = 0;
  std::int32_t row = 0;
  int first = 0;  // a list's: the index of the first row it shows (ListPlacement::first)
  bool branch_sign = false;
  bool dropped = false;
  // An entry's: the index of the character under the cell, the text's end past it.
  std::size_t offset = 0;
  friend bool operator==(const Hit&, const Hit&) = default;
};
// `column`, `row`: a cell of the grid Render would draw with the same arguments.
Hit HitTest(const runtime::WindowSnapshot& snapshot, int columns, int rows, const View& view,
            int column, int row);

// How the terminal can show things.
struct RenderOptions {
  // False (NO_COLOR, --no-color, or a terminal without colours): attributes alone tell focus
  // and selection apart.
  bool colour = true;
  // Eight or sixteen colours (the Linux console): the window's own may come out as its
  // entry's and its boxes' white, and the selection's as something else; the entry and the
  // drop-down box are drawn reversed, and the selection reversed as without colours.
  bool few_colours = false;
};

// Renders with the snapshot's own focus.
Grid Render(const runtime::WindowSnapshot& snapshot, int columns, int rows);
Grid Render(const runtime::WindowSnapshot& snapshot, int columns, int rows, const View& view);
Grid Render(const runtime::WindowSnapshot& snapshot, int columns, int rows, const View& view,
            const RenderOptions& options);
// The same into `into`, reset to the size first: its room is kept from frame to frame.
void Render(const runtime::WindowSnapshot& snapshot, int columns, int rows, const View& view,
            const RenderOptions& options, Grid& into);

// A message box centred over the grid: caption in its top edge, the text's lines ("|" and
// CR LF both break a line), then its buttons with `chosen` shown reversed.
void DrawMessage(Grid& grid, const runtime::MessageRequest& request, std::int32_t chosen);
// The same box centred within `area` (its window), its lines wrapped to fit it.
void DrawMessage(Grid& grid, const runtime::MessageRequest& request, std::int32_t chosen,
                 const CellRect& area);
// The button of the box DrawMessage draws within `within` that lies under the cell; 0 for none.
std::int32_t MessageButtonAt(const runtime::MessageRequest& request, const CellRect& within,
                             int column, int row);
// A text's lines ("|" and CR LF both break one), each wrapped at spaces to `width` cells.
std::vector<std::string> WrapLines(std::string_view text, int width);
// A line of UTF-8 text over the grid's last row, in reverse.
void DrawStatus(Grid& grid, std::string_view utf8);

// The buttons of a message box's set, in the order they are shown; the set's own order is
// that of their values.
std::vector<std::int32_t> MessageButtons(std::int32_t buttons);
// The label a button is shown with.
std::string_view ButtonLabel(std::int32_t button);

}  // namespace qx::terminal
