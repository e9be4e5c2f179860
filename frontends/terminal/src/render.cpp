#include "qx/terminal/render.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "painter.h"
#include "qx/front_end/focus.h"
#include "qx/runtime/hot_key.h"
#include "qx/text.h"
#include "qx/utf8.h"

namespace qx::terminal {
namespace {

using paint::Background;
using paint::Foreground;
using paint::Glyph;
using paint::Painter;
using paint::Style;
using paint::With;
using runtime::ControlKind;
using runtime::ControlSnapshot;
using runtime::WindowSnapshot;


// A control's own text without its hot-key marks, and where the marked letter is.
using runtime::StripHotKey;

// A button that shows only its icon shows a sign of what the icon means.
std::string_view IconSign(const ControlSnapshot& c) {
  const std::string_view icon = c.definition != nullptr ? c.definition->icon : std::string_view{};
  if (icon == "expandir.ico") return "+";
  if (icon == "contraer.ico") return "-";
  if (icon == "subir1.ico") return "^";
  return icon.empty() ? "" : "*";
}

// A control is hidden, or greyed out, when it or a control that holds it is; every control of
// a window held by a later window of its thread is greyed out, as it takes no input.
bool Hidden(const WindowSnapshot& s, const ControlSnapshot& c) { return !front_end::Shown(s, c); }
bool Disabled(const WindowSnapshot& s, const ControlSnapshot& c) {
  return s.held || !front_end::Enabled(s, c);
}

Style ControlStyle(const ControlSnapshot& c, const Style& window) {
  Style style = window;
  if (c.definition != nullptr && c.definition->background != runtime::kNoColour) {
    Background(style, c.definition->background);
  }
  if (c.definition != nullptr && c.definition->font && c.definition->font->weight >= 700) {
    style.attributes |= attribute::kBold;
  }
  return style;
}

void DrawButton(const Painter& p, const ControlSnapshot& c, const CellRect& area, Style style,
                bool focused) {
  // Made again each frame in room kept from the frame before.
  thread_local std::string shown;
  int hot = StripHotKey(c.text, shown);
  if (shown.empty()) shown.assign(IconSign(c));
  int columns = area.columns;
  int column = area.column;
  // A label that fills its button takes a cell on each side for its brackets, so that every
  // button looks like one; the buttons beside it keep a gap.
  if (static_cast<int>(shown.size()) + 2 > columns && static_cast<int>(shown.size()) <= columns) {
    columns += 2;
    --column;
  }
  if (static_cast<int>(shown.size()) + 2 <= columns) {
    shown.insert(shown.begin(), '[');
    shown += ']';
    if (hot >= 0) ++hot;
  }
  const int width = std::min(static_cast<int>(shown.size()), columns);
  const int start = column + (columns - width) / 2;
  if (focused) style.attributes |= attribute::kReverse;
  p.Text(start, area.row, shown, width, style);
  if (hot >= 0 && hot < width) {
    p.Put(start + hot, area.row, Glyph(shown[static_cast<std::size_t>(hot)]),
          With(style, attribute::kUnderline));
  }
}

void DrawCheck(const Painter& p, const ControlSnapshot& c, const CellRect& area, Style style,
               bool focused) {
  const std::string_view on =
      c.definition != nullptr && !c.definition->true_value.empty() ? c.definition->true_value : "1";
  const bool checked = TrimRight(c.value) == TrimRight(on);
  const Style box = focused ? With(style, attribute::kReverse) : style;
  p.Text(area.column, area.row, checked ? "[X]" : "[ ]", area.columns, box);
  thread_local std::string label;
  StripHotKey(c.text, label);
  if (!label.empty()) {
    p.Text(area.column + 4, area.row, label, area.columns - 4, style);
  }
}

// The text to show in an entry: its value, or what is being typed into it.
std::string_view EntryText(const ControlSnapshot& c, bool focused, const View& view) {
  return TrimRight(focused && view.typing ? std::string_view(*view.typing) : std::string_view(c.value));
}

// Where an entry's text lands: in its own cells, whatever its length, scrolled while it has
// the focus so that the cursor stays in view, at the last cell when the text is longer. What
// lies beside it (the drop-down list, the check box, the frame) is never drawn over.
struct EntryPlacement {
  CellRect area;
  std::size_t first = 0;  // the index of the first character shown
};
EntryPlacement PlaceEntry(std::string_view value, CellRect area, bool focused, const View& view) {
  if (!focused) return {area, 0};
  const std::size_t cursor = std::min(view.cursor, value.size());
  const std::size_t cells = static_cast<std::size_t>(std::max(area.columns, 1));
  return {area, cursor >= cells ? cursor - cells + 1 : 0};
}

// An entry, and while it has the focus the part of its text about the cursor, and the cursor.
void DrawEntry(const Painter& p, const ControlSnapshot& c, CellRect area, Style style,
               bool focused, const View& view, Grid& grid, int origin_column, int origin_row) {
  std::string_view value = EntryText(c, focused, view);
  if (!focused) {
    style.attributes |= attribute::kUnderline;
    p.Fill({area.column, area.row, area.columns, 1}, style);
    p.Text(area.column, area.row, value, area.columns, style);
    return;
  }
  const EntryPlacement placed = PlaceEntry(value, area, focused, view);
  area = placed.area;
  const std::size_t first = placed.first;
  style.attributes |= attribute::kReverse;
  p.Fill({area.column, area.row, area.columns, 1}, style);
  const std::size_t cursor = std::min(view.cursor, value.size());
  const std::string_view shown = value.substr(std::min(first, value.size()));
  // A selected text shows as selected: bold, out of the entry's reverse.
  Style text_style = style;
  if (view.select_all) text_style.attributes = attribute::kBold;
  p.Text(area.column, area.row, shown, area.columns, text_style);
  const int at = area.column + static_cast<int>(cursor - first);
  if (at < area.column + area.columns) {
    const std::size_t i = cursor - first;
    Style cursor_style = style;
    cursor_style.attributes = attribute::kUnderline;
    p.Put(at, area.row, i < shown.size() ? Glyph(shown[i]) : " ", cursor_style);
    grid.SetCursor(origin_column + at, origin_row + area.row);
  }
}

void DrawDropList(const Painter& p, const ControlSnapshot& c, const CellRect& area, Style style,
                  bool focused, std::int32_t selected) {
  if (focused) style.attributes |= attribute::kReverse;
  p.Fill({area.column, area.row, area.columns, 1}, style);
  if (selected >= 1 && selected <= static_cast<std::int32_t>(c.rows.size())) {
    p.Text(area.column + 1, area.row, c.rows[static_cast<std::size_t>(selected - 1)].text,
           area.columns - 2, style);
  }
  if (area.columns > 0) p.Put(area.column + area.columns - 1, area.row, "▼", style);
}

// The cells a tree row is indented by in a list that many columns wide: two a level, deep
// rows no further than the list is wide, nor than any terminal is.
int IndentOf(const runtime::RowShape& row, int columns) {
  constexpr std::int64_t kWidestIndent = 4096;
  return static_cast<int>(std::min<std::int64_t>(
      {2 * (static_cast<std::int64_t>(row.depth) - 1), std::max(columns - 3, 0), kWidestIndent}));
}

// The rows of the window a list at `area` can use: down to the window's frame or the
// terminal's last row, whichever comes first.
int ListHeight(int window_height, int rows, const CellRect& area) {
  return std::min(window_height, rows - 1) - area.row;
}

// The rows of a dropped list, inside a frame under the control: as many as the definition
// asks, as far down as there is room.
CellRect DroppedArea(const ControlSnapshot& c, const CellRect& area, int window_width, int below) {
  const int rows = std::max(std::min({DropRows(c), static_cast<int>(c.rows.size()), below - 3}), 1);
  const int columns = std::max(std::min(area.columns, window_width - area.column) - 2, 1);
  return {area.column + 1, area.row + 2, columns, rows};
}

// PlaceList into `placed`, its rows' room kept.
void Place(const ControlSnapshot& list, const CellRect& area, std::int32_t selected,
           int visible_height, int scroll, ListPlacement& placed) {
  list.ShownRows(placed.rows);
  placed.first = 0;
  placed.height = std::max(std::min(area.rows, visible_height), 1);
  const int count = static_cast<int>(placed.rows.size());
  if (scroll >= 0) {
    placed.first = std::clamp(scroll, 0, std::max(count - placed.height, 0));
    return;
  }
  const auto at = std::find(placed.rows.begin(), placed.rows.end(), selected);
  const int index = at == placed.rows.end() ? 0 : static_cast<int>(at - placed.rows.begin());
  placed.first = std::max(index - placed.height + 1, 0);
}

// `tree`: the rows drawn as a tree's, indented, with their branch signs.
void DrawList(const Painter& p, const ControlSnapshot& c, const CellRect& area, Style style,
              bool focused, std::int32_t selected, int visible_height, int scroll, bool colour,
              bool tree) {
  p.Fill(area, style);
  thread_local ListPlacement placed;
  Place(c, area, selected, visible_height, scroll, placed);
  const std::vector<std::int32_t>& rows = placed.rows;
  const int first = placed.first;
  // The lines on screen: a list may reach under the window's frame (the menu's tree does).
  const int lines = placed.height;
  for (int line = 0; line < lines && first + line < static_cast<int>(rows.size()); ++line) {
    const std::int32_t number = rows[static_cast<std::size_t>(first + line)];
    const std::size_t i = static_cast<std::size_t>(number - 1);
    const runtime::RowSnapshot& row = c.rows[i];
    Style row_style = style;
    if (row.normal_fg != runtime::kNoColour) Foreground(row_style, row.normal_fg);
    if (row.normal_bg != runtime::kNoColour) Background(row_style, row.normal_bg);
    if (number == selected) {
      // Bold as well as coloured; without colours, reversed.
      row_style.attributes |= attribute::kBold;
      if (colour && row.selected_fg != runtime::kNoColour && row.selected_bg != runtime::kNoColour) {
        Foreground(row_style, row.selected_fg);
        Background(row_style, row.selected_bg);
      } else {
        row_style.attributes |= attribute::kReverse;
      }
      // Reversing the row's own colours would dull it; the focus underlines it instead.
      if (focused) row_style.attributes |= attribute::kUnderline;
      p.Fill({area.column, area.row + line, area.columns, 1}, row_style);
    }
    thread_local std::string shown;
    shown.assign(1, ' ');
    if (tree) {
      const runtime::RowShape shape = c.Shape(number);
      shown.append(static_cast<std::size_t>(IndentOf(shape, area.columns)), ' ');
      shown += !shape.children ? "  " : shape.open ? "- " : "+ ";
    }
    shown += TrimRight(row.text);
    p.Text(area.column, area.row + line, shown, area.columns, row_style);
    // A mark as well as the attributes: terminals without colours or underline (vt100, the
    // Linux console) still show where the selection and the keys are.
    if (number == selected && area.columns > 1) {
      p.Put(area.column, area.row + line, "▸", row_style);
    }
  }
  // Rows out of view above or below are marked on the list's right edge, as a scroll bar's
  // arrows would: a person sees there is more without scrolling to find out.
  const int shown_lines = std::min(lines, static_cast<int>(rows.size()) - first);
  if (area.columns > 2 && shown_lines > 0) {
    const int edge = area.column + area.columns - 1;
    if (first > 0) p.Put(edge, area.row, "▲", style);
    if (first + shown_lines < static_cast<int>(rows.size())) p.Put(edge, area.row + shown_lines - 1, "▼", style);
  }
}


}  // namespace

CellRect CellsOf(const runtime::Rect& rect) {
  const int column = ColumnOf(rect.x);
  const int row = RowOf(rect.y);
  const int right = ColumnOf(static_cast<std::int64_t>(rect.x) + rect.width);
  const int bottom = RowOf(static_cast<std::int64_t>(rect.y) + rect.height);
  return {column, row, std::max(right - column, 0), std::max(bottom - row, 0)};
}

int DropRows(const runtime::ControlSnapshot& list) {
  constexpr int kDropRows = 8;  // a drop-down list that names no number of rows
  return list.definition != nullptr && list.definition->drop_rows > 0 ? list.definition->drop_rows : kDropRows;
}

ListPlacement PlaceList(const runtime::ControlSnapshot& list, const CellRect& area,
                        std::int32_t selected, int visible_height, int scroll) {
  ListPlacement placed;
  Place(list, area, selected, visible_height, scroll, placed);
  return placed;
}

std::int32_t CurrentRow(const runtime::ControlSnapshot& list, const View& /*view*/) {
  return list.cursor_row;
}

int ScrollOf(const runtime::ControlSnapshot& list, const View& view) {
  if (list.number == view.focus) return view.scroll;
  const auto kept = view.scrolls.find(list.number);
  return kept != view.scrolls.end() && kept->second.row == list.cursor_row ? kept->second.first : -1;
}

// The client rows drawn: the window's own; a resizable window taller than the grid (the
// runtime keeps a smallest size, whatever the terminal's) closes its frame at the grid's last
// row when that cuts only its lists short.
int ShownHeight(const WindowSnapshot& snapshot, int rows) {
  const int height = RowOf(snapshot.rect.height);
  const int room = rows - 2;
  if (snapshot.definition == nullptr || !snapshot.definition->resizable || height <= room) return height;
  for (const ControlSnapshot& c : snapshot.controls) {
    if (c.kind == ControlKind::kList || c.kind == ControlKind::kTab || Hidden(snapshot, c)) continue;
    const CellRect r = CellsOf(c.rect);
    if (r.row + r.rows > room) return height;
  }
  return room;
}

Grid Render(const WindowSnapshot& snapshot, int columns, int rows) {
  return Render(snapshot, columns, rows, View{snapshot.focus, std::nullopt});
}

Grid Render(const WindowSnapshot& snapshot, int columns, int rows, const View& view) {
  return Render(snapshot, columns, rows, view, RenderOptions{});
}

Grid Render(const WindowSnapshot& snapshot, int columns, int rows, const View& view,
            const RenderOptions& options) {
  Grid grid(0, 0);
  Render(snapshot, columns, rows, view, options, grid);
  return grid;
}

void Render(const WindowSnapshot& snapshot, int columns, int rows, const View& view,
            const RenderOptions& options, Grid& grid) {
  const int width = ColumnOf(snapshot.rect.width);
  const int height = ShownHeight(snapshot, rows);
  // A window whose frame covers the grid has every cell filled below: none is cleared first.
  if (!snapshot.hidden && width + 2 >= columns && height + 2 >= rows) {
    grid.Reuse(columns, rows);
  } else {
    grid.Reset(columns, rows);
  }
  if (snapshot.hidden) return;

  Style window{Colour::kBlack, Colour::kDefault, attribute::kNone};
  if (snapshot.definition != nullptr && snapshot.definition->background != runtime::kNoColour) {
    Background(window, snapshot.definition->background);
  }
  const Painter screen(grid, 0, 0, columns, rows);
  const CellRect frame{0, 0, width + 2, height + 2};
  screen.Fill(frame, window);
  screen.Box(frame, window);
  if (!snapshot.title.empty()) {
    thread_local std::string title;
    title.assign(1, ' ');
    if (view.number > 0) title.append(std::to_string(view.number)).append(". ");
    title.append(snapshot.title).append(1, ' ');
    // Cut where the frame ends, it ends in "…", so that it does not read as whole.
    const int room = width - 2;
    if (static_cast<int>(title.size()) > room && room > 3) {
      title.resize(static_cast<std::size_t>(room - 2));
      title += "\x85 ";
    }
    screen.Text(2, 0, title, room, With(window, attribute::kBold));
  }

  const Painter client(grid, 1, 1, width, height);
  const auto draw = [&](const ControlSnapshot& c) {
    if (Hidden(snapshot, c)) return;
    const CellRect area = CellsOf(c.rect);
    Style style = ControlStyle(c, window);
    if (Disabled(snapshot, c)) style.attributes |= attribute::kDim;
    const bool focused = view.focus == c.number;
    // Few colours may not tell an entry or a box from the window: they show reversed, the
    // focused one bold, the others underlined.
    if (options.few_colours && (c.kind == ControlKind::kEntry || c.kind == ControlKind::kDropList)) {
      style.attributes |= attribute::kReverse | (focused ? attribute::kBold : attribute::kUnderline);
    }
    // Without colours a box would be as blank as the window around it: underlined, as an
    // entry is (the focused one is reversed).
    if (!options.colour && !focused && c.kind == ControlKind::kDropList) style.attributes |= attribute::kUnderline;
    // With few colours the selection's own may come out as its neighbours': reversed instead.
    const bool row_colours = options.colour && !options.few_colours;
    switch (c.kind) {
      case ControlKind::kSheet:
        client.Box(area, style);
        break;
      case ControlKind::kTab:
        if (!c.text.empty()) client.Text(area.column + 2, area.row, StripHotKey(c.text).text, area.columns - 4, style);
        break;
      case ControlKind::kButton:
        DrawButton(client, c, area, style, focused);
        break;
      case ControlKind::kCheck:
        DrawCheck(client, c, area, style, focused);
        break;
      case ControlKind::kEntry:
        DrawEntry(client, c, area, style, focused, view, grid, 1, 1);
        break;
      case ControlKind::kDropList:
        DrawDropList(client, c, area, style, focused, CurrentRow(c, view));
        if (focused && view.dropped) {
          const CellRect dropped = DroppedArea(c, area, width, ListHeight(height, rows, area));
          Style frame_style = style;
          frame_style.attributes = attribute::kNone;
          client.Box({dropped.column - 1, dropped.row - 1, dropped.columns + 2, dropped.rows + 2}, frame_style);
          DrawList(client, c, dropped, style, true, CurrentRow(c, view), dropped.rows, view.scroll,
                   row_colours, false);
        }
        break;
      case ControlKind::kList:
        // The rows the terminal can show decide how far the list scrolls.
        DrawList(client, c, area, style, focused, c.cursor_row, ListHeight(height, rows, area),
                 ScrollOf(c, view), row_colours, c.tree);
        break;
    }
  };
  // The focused control is drawn last: a dropped list drops over the controls below it.
  for (const ControlSnapshot& c : snapshot.controls) {
    if (c.number != view.focus) draw(c);
  }
  if (const ControlSnapshot* focused = snapshot.Control(view.focus)) draw(*focused);
  // The entry's and the check box's messages ("Buscar", "Exactamente") on the line above
  // them, where it holds nothing but a frame's edge or blanks: the entry's from its left,
  // the box's ending at its right.
  for (const ControlSnapshot& c : snapshot.controls) {
    if (c.definition == nullptr || c.definition->message.empty() || Hidden(snapshot, c)) continue;
    if (c.kind != ControlKind::kEntry && c.kind != ControlKind::kCheck) continue;
    const CellRect area = CellsOf(c.rect);
    const std::string_view message = c.definition->message;
    const int length = static_cast<int>(message.size());
    const int from = c.kind == ControlKind::kCheck ? area.column + 3 - length : area.column;
    const int row = area.row - 1;
    bool room = from >= 0 && row >= 0 && from + length <= width;
    for (int i = 0; room && i < length; ++i) {
      const int gc = 1 + from + i;
      const int gr = 1 + row;
      room = grid.Contains(gc, gr) && (grid.At(gc, gr).glyph == " " || grid.At(gc, gr).glyph == "─");
    }
    if (!room) continue;
    Style style = ControlStyle(c, window);
    style.bg = window.bg;
    style.bg_exact = window.bg_exact;
    style.attributes = Disabled(snapshot, c) ? attribute::kDim : attribute::kNone;
    client.Text(from, row, message, length, style);
  }
  if (!options.colour) grid.WithoutColour();
}

Hit HitTest(const WindowSnapshot& snapshot, int columns, int rows, const View& view, int column,
            int row) {
  Hit hit;
  if (snapshot.hidden || column < 1 || row < 1 || column >= columns || row >= rows) return hit;
  const int width = ColumnOf(snapshot.rect.width);
  const int height = ShownHeight(snapshot, rows);
  const int x = column - 1;  // in the client area, as the controls are placed
  const int y = row - 1;
  if (x >= width || y >= height) return hit;
  const auto inside = [&](const CellRect& r) {
    return x >= r.column && x < r.column + r.columns && y >= r.row && y < r.row + r.rows;
  };
  // A list's row under the cell, and whether the cell is its branch sign.
  const auto list_row = [&](const ControlSnapshot& c, const CellRect& area, std::int32_t selected,
                            int visible_height, int scroll) {
    const ListPlacement placed = PlaceList(c, area, selected, visible_height, scroll);
    hit.first = placed.first;
    const int index = placed.first + (y - area.row);
    if (y - area.row >= placed.height || index >= static_cast<int>(placed.rows.size())) return;
    hit.row = placed.rows[static_cast<std::size_t>(index)];
    if (!c.tree || !c.Shape(hit.row).children) return;
    const int indent = IndentOf(c.Shape(hit.row), area.columns);
    hit.branch_sign = x == area.column + 1 + indent;
  };
  const ControlSnapshot* focused = snapshot.Control(view.focus);
  if (focused != nullptr && focused->kind == ControlKind::kDropList && view.dropped) {
    const CellRect area = CellsOf(focused->rect);
    const CellRect dropped = DroppedArea(*focused, area, width, ListHeight(height, rows, area));
    if (inside(dropped)) {
      hit.control = focused->number;
      hit.dropped = true;
      ControlSnapshot flat = *focused;
      flat.tree = false;
      list_row(flat, dropped, CurrentRow(*focused, view), dropped.rows, view.scroll);
      return hit;
    }
  }
  // The topmost control: the focused one is drawn last, then the rest from the last defined.
  std::vector<const ControlSnapshot*> order;
  if (focused != nullptr) order.push_back(focused);
  for (auto it = snapshot.controls.rbegin(); it != snapshot.controls.rend(); ++it) {
    if (&*it != focused) order.push_back(&*it);
  }
  for (const ControlSnapshot* c : order) {
    if (c->kind == ControlKind::kSheet || c->kind == ControlKind::kTab || Hidden(snapshot, *c)) continue;
    CellRect area = CellsOf(c->rect);
    if (c->kind == ControlKind::kEntry) {
      // As it is drawn: a focused entry's text scrolled.
      const bool has_focus = c == focused;
      const std::string_view value = EntryText(*c, has_focus, view);
      const EntryPlacement placed = PlaceEntry(value, area, has_focus, view);
      area = placed.area;
      if (!inside(area)) continue;
      hit.control = c->number;
      hit.offset = std::min(placed.first + static_cast<std::size_t>(x - area.column), value.size());
      return hit;
    }
    if (!inside(area)) continue;
    hit.control = c->number;
    if (c->kind == ControlKind::kList) {
      list_row(*c, area, CurrentRow(*c, view), ListHeight(height, rows, area),
               ScrollOf(*c, view));
    }
    return hit;
  }
  return hit;
}

}  // namespace qx::terminal
