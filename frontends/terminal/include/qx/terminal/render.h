// Rendering a window's snapshot to a grid of cells: a pure function of the snapshot, the
// terminal's size and the few things only the terminal knows (where its focus is, what is
// being typed). Dialog units map to cells at 4 across and 8 down per cell; the window's client
// area starts inside a one-cell frame whose top edge carries the title. Whatever does not fit
// the terminal is cut off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/presenter.h"
#include "qx/runtime/snapshot.h"
#include "qx/terminal/grid.h"

namespace qx::terminal {

inline constexpr int kUnitsPerColumn = 4;
inline constexpr int kUnitsPerRow = 8;

// Dialog units to cells, rounded to the nearest: the cell an edge at `units` falls on.
constexpr int ColumnOf(std::int32_t units) { return (units + kUnitsPerColumn / 2) / kUnitsPerColumn; }
constexpr int RowOf(std::int32_t units) { return (units + kUnitsPerRow / 2) / kUnitsPerRow; }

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
  // The row the focused list was moved to and the window has not shown yet; 0 for none. Keys
  // come faster than snapshots: each move starts from the last.
  std::int32_t choosing = 0;
};

// The rows a list shows, by their numbers in the list (from 1): every row of a flat list; of a
// tree, every row but the descendants of a collapsed one.
std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list);
// The depth a tree row is drawn at: its level without the sign, at least 1.
int Depth(const runtime::RowSnapshot& row);

// Renders with the snapshot's own focus.
Grid Render(const runtime::WindowSnapshot& snapshot, int columns, int rows);
Grid Render(const runtime::WindowSnapshot& snapshot, int columns, int rows, const View& view);

// A message box centred over the grid: caption in its top edge, the text's lines ("|" and
// CR LF both break a line), then its buttons with `chosen` shown reversed.
void DrawMessage(Grid& grid, const runtime::MessageRequest& request, std::int32_t chosen);
// A line of UTF-8 text over the grid's last row, in reverse.
void DrawStatus(Grid& grid, std::string_view utf8);

// The buttons of a message box's set, in the order they are shown; the set's own order is
// that of their values.
std::vector<std::int32_t> MessageButtons(std::int32_t buttons);
// The label a button is shown with.
std::string_view ButtonLabel(std::int32_t button);

}  // namespace qx::terminal
