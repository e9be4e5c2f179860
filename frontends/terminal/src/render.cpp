#include "qx/terminal/render.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "qx/text.h"
#include "qx/utf8.h"

namespace qx::terminal {
namespace {

using runtime::ControlKind;
using runtime::ControlSnapshot;
using runtime::WindowSnapshot;

struct Style {
  Colour fg = Colour::kDefault;
  Colour bg = Colour::kDefault;
  std::uint8_t attributes = attribute::kNone;
  std::int32_t fg_exact = runtime::kNoColour;
  std::int32_t bg_exact = runtime::kNoColour;
};

// A colour of the runtime's, kept exactly and as the nearest of eight.
void Foreground(Style& style, std::int32_t bgr) {
  style.fg = NearestColour(bgr);
  style.fg_exact = bgr < 0 ? runtime::kNoColour : bgr & 0xFFFFFF;
}
void Background(Style& style, std::int32_t bgr) {
  style.bg = NearestColour(bgr);
  style.bg_exact = bgr < 0 ? runtime::kNoColour : bgr & 0xFFFFFF;
}

Style With(Style style, std::uint8_t attributes) {
  style.attributes |= attributes;
  return style;
}

// One Windows-1252 character as the glyph of a cell; control characters show as spaces so
// they never reach the terminal.
std::string Glyph(char c) {
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return " ";
  return ToUtf8(std::string_view(&c, 1));
}

// Draws within a clip rectangle of the grid, at positions relative to an origin.
class Painter {
 public:
  Painter(Grid& grid, int column, int row, int columns, int rows)
      : grid_(grid), column_(column), row_(row), right_(column + columns), bottom_(row + rows) {}

  // A painter for part of this one: positions relative to `area`, clipped to both.
  Painter Within(const CellRect& area) const {
    Painter inner(grid_, column_ + area.column, row_ + area.row, area.columns, area.rows);
    inner.right_ = std::min(inner.right_, right_);
    inner.bottom_ = std::min(inner.bottom_, bottom_);
    inner.column_min_ = std::max(inner.column_, column_min_);
    inner.row_min_ = std::max(inner.row_, row_min_);
    return inner;
  }

  void Put(int column, int row, std::string glyph, const Style& style) const {
    const int c = column_ + column;
    const int r = row_ + row;
    if (c < column_min_ || r < row_min_ || c >= right_ || r >= bottom_) return;
    if (!grid_.Contains(c, r)) return;
    grid_.At(c, r) = Cell{std::move(glyph), style.fg, style.bg, style.attributes, style.fg_exact, style.bg_exact};
  }

  // Windows-1252 text from `column`, cut at `width` cells.
  void Text(int column, int row, std::string_view text, int width, const Style& style) const {
    const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(text.size()), std::max(width, 0));
    const std::int64_t r = static_cast<std::int64_t>(row_) + row;
    if (r < row_min_ || r >= bottom_) return;
    // Only the characters that land inside the clip.
    const std::int64_t from = std::max<std::int64_t>(0, static_cast<std::int64_t>(column_min_) - column_ - column);
    const std::int64_t to = std::min<std::int64_t>(n, static_cast<std::int64_t>(right_) - column_ - column);
    for (std::int64_t i = from; i < to; ++i) {
      Put(column + static_cast<int>(i), row, Glyph(text[static_cast<std::size_t>(i)]), style);
    }
  }

  // Only the cells inside the clip are visited, however large the area.
  void Fill(const CellRect& area, const Style& style) const {
    const std::int64_t left = std::max<std::int64_t>(area.column, column_min_ - column_);
    const std::int64_t top = std::max<std::int64_t>(area.row, row_min_ - row_);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(area.column) + area.columns, right_ - column_);
    const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(area.row) + area.rows, bottom_ - row_);
    for (std::int64_t r = top; r < bottom; ++r) {
      for (std::int64_t c = left; c < right; ++c) Put(static_cast<int>(c), static_cast<int>(r), " ", style);
    }
  }

  void Box(const CellRect& area, const Style& style) const {
    if (area.columns < 2 || area.rows < 2) return;
    const int right = area.column + area.columns - 1;
    const int bottom = area.row + area.rows - 1;
    const int from_column = std::max(area.column + 1, column_min_ - column_);
    const int to_column = std::min(right, right_ - column_);
    for (int c = from_column; c < to_column; ++c) {
      Put(c, area.row, "─", style);
      Put(c, bottom, "─", style);
    }
    const int from_row = std::max(area.row + 1, row_min_ - row_);
    const int to_row = std::min(bottom, bottom_ - row_);
    for (int r = from_row; r < to_row; ++r) {
      Put(area.column, r, "│", style);
      Put(right, r, "│", style);
    }
    Put(area.column, area.row, "┌", style);
    Put(right, area.row, "┐", style);
    Put(area.column, bottom, "└", style);
    Put(right, bottom, "┘", style);
  }

 private:
  Grid& grid_;
  int column_;
  int row_;
  int right_;
  int bottom_;
  int column_min_ = column_;
  int row_min_ = row_;
};

// A control's own text without its hot-key marker, and where the marked letter is.
struct Label {
  std::string text;
  int hot = -1;
};

Label StripHotKey(std::string_view text) {
  Label label;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&') label.hot = static_cast<int>(label.text.size());
    }
    label.text += text[i];
  }
  return label;
}

// A button that shows only its icon shows a sign of what the icon means.
std::string_view IconSign(const ControlSnapshot& c) {
  const std::string_view icon = c.definition != nullptr ? c.definition->icon : std::string_view{};
  if (icon == "expandir.ico") return "+";
  if (icon == "contraer.ico") return "-";
  if (icon == "subir1.ico") return "^";
  return icon.empty() ? "" : "*";
}

const ControlSnapshot* Parent(const WindowSnapshot& s, const ControlSnapshot& c) {
  if (c.definition == nullptr || c.definition->parent == 0) return nullptr;
  return s.Control(c.definition->parent);
}

// A control is hidden, or greyed out, when it or a control that holds it is.
bool Hidden(const WindowSnapshot& s, const ControlSnapshot& c) {
  for (const ControlSnapshot* p = &c; p != nullptr; p = Parent(s, *p)) {
    if (p->hidden) return true;
  }
  return false;
}

bool Disabled(const WindowSnapshot& s, const ControlSnapshot& c) {
  for (const ControlSnapshot* p = &c; p != nullptr; p = Parent(s, *p)) {
    if (p->disabled) return true;
  }
  return false;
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
  Label label = StripHotKey(c.text);
  if (label.text.empty()) label.text = std::string(IconSign(c));
  int hot = label.hot;
  std::string shown = label.text;
  int columns = area.columns;
  int column = area.column;
  // A label that fills its button takes a cell on each side for its brackets, so that every
  // button looks like one; the buttons beside it keep a gap.
  if (static_cast<int>(shown.size()) + 2 > columns && static_cast<int>(shown.size()) <= columns) {
    columns += 2;
    --column;
  }
  if (static_cast<int>(shown.size()) + 2 <= columns) {
    shown = "[" + shown + "]";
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
  const Label label = StripHotKey(c.text);
  if (!label.text.empty()) {
    p.Text(area.column + 4, area.row, label.text, area.columns - 4, style);
  }
}

// The text to show in an entry: its value, or what is being typed into it.
std::string_view EntryText(const ControlSnapshot& c, bool focused, const View& view) {
  return TrimRight(focused && view.typing ? std::string_view(*view.typing) : std::string_view(c.value));
}

// An entry, and while it has the focus its whole text and the cursor: it widens to `room`
// cells when its own are too few, over whatever lies beside it.
void DrawEntry(const Painter& p, const ControlSnapshot& c, CellRect area, Style style,
               bool focused, const View& view, int room, Grid& grid, int origin_column, int origin_row) {
  std::string_view value = EntryText(c, focused, view);
  if (!focused) {
    style.attributes |= attribute::kUnderline;
    p.Fill({area.column, area.row, area.columns, 1}, style);
    p.Text(area.column, area.row, value, area.columns, style);
    return;
  }
  const int wanted = static_cast<int>(std::min<std::size_t>(value.size() + 1, 1 << 20));
  area.columns = std::max(area.columns, std::min(wanted, room));
  style.attributes |= attribute::kReverse;
  p.Fill({area.column, area.row, area.columns, 1}, style);
  const std::size_t cursor = std::min(view.cursor, value.size());
  // Scrolled so that the cursor stays in view, at the last cell when the text is longer.
  const std::size_t cells = static_cast<std::size_t>(std::max(area.columns, 1));
  const std::size_t first = cursor >= cells ? cursor - cells + 1 : 0;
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

void DrawList(const Painter& p, const ControlSnapshot& c, const CellRect& area, Style style,
              bool focused, std::int32_t selected, int visible_height, int scroll, bool colour) {
  p.Fill(area, style);
  const ListPlacement placed = PlaceList(c, area, selected, visible_height, scroll);
  const std::vector<std::int32_t>& rows = placed.rows;
  const int first = placed.first;
  // With nothing selected the focus still shows, on the row the keys start from.
  const bool any_selected = std::find(rows.begin(), rows.end(), selected) != rows.end();
  const std::int32_t cursor = !any_selected && focused && !rows.empty() ? rows[static_cast<std::size_t>(first)] : 0;
  for (int line = 0; line < area.rows && first + line < static_cast<int>(rows.size()); ++line) {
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
    } else if (number == cursor) {
      row_style.attributes |= attribute::kUnderline;
      p.Fill({area.column, area.row + line, area.columns, 1}, row_style);
    }
    std::string shown = " ";
    if (c.tree) {
      // Deep rows indent no further than the list is wide, nor than any terminal is.
      constexpr std::int64_t kWidestIndent = 4096;
      const std::int64_t indent = std::min<std::int64_t>(
          {2 * (static_cast<std::int64_t>(Depth(row)) - 1), std::max(area.columns - 3, 0), kWidestIndent});
      shown += std::string(static_cast<std::size_t>(indent), ' ');
      const bool branch = HasChildren(c, number);
      const bool shown_open = branch && (row.level > 0 || (first + line + 1 < static_cast<int>(rows.size()) &&
                                                           rows[static_cast<std::size_t>(first + line + 1)] == number + 1));
      shown += !branch ? "  " : shown_open ? "- " : "+ ";
    }
    shown += TrimRight(row.text);
    p.Text(area.column, area.row + line, shown, area.columns, row_style);
    // A mark as well as the attributes: terminals without colours or underline (vt100, the
    // Linux console) still show where the selection and the keys are.
    if ((number == selected || number == cursor) && area.columns > 1) {
      p.Put(area.column, area.row + line, "▸", row_style);
    }
  }
}

std::vector<std::string> MessageLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|') {
      lines.emplace_back();
    } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.emplace_back();
      ++i;
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

CellRect CellsOf(const runtime::Rect& rect) {
  const int column = ColumnOf(rect.x);
  const int row = RowOf(rect.y);
  const int right = ColumnOf(static_cast<std::int64_t>(rect.x) + rect.width);
  const int bottom = RowOf(static_cast<std::int64_t>(rect.y) + rect.height);
  return {column, row, std::max(right - column, 0), std::max(bottom - row, 0)};
}

int Depth(const runtime::RowSnapshot& row) {
  const std::int64_t level = row.level;
  return static_cast<int>(std::clamp<std::int64_t>(level < 0 ? -level : level, 1, INT32_MAX));
}

bool HasChildren(const runtime::ControlSnapshot& list, std::int32_t row) {
  if (row < 1 || static_cast<std::size_t>(row) >= list.rows.size()) return false;
  const std::size_t i = static_cast<std::size_t>(row - 1);
  return Depth(list.rows[i + 1]) > Depth(list.rows[i]);
}

int DropRows(const runtime::ControlSnapshot& list) {
  constexpr int kDropRows = 8;  // a drop-down list that names no number of rows
  return list.definition != nullptr && list.definition->drop_rows > 0 ? list.definition->drop_rows : kDropRows;
}

ListPlacement PlaceList(const runtime::ControlSnapshot& list, const CellRect& area,
                        std::int32_t selected, int visible_height, int scroll) {
  ListPlacement placed;
  placed.rows = VisibleRows(list, selected);
  placed.height = std::max(std::min(area.rows, visible_height), 1);
  const int count = static_cast<int>(placed.rows.size());
  if (scroll >= 0) {
    placed.first = std::clamp(scroll, 0, std::max(count - placed.height, 0));
    return placed;
  }
  const auto at = std::find(placed.rows.begin(), placed.rows.end(), selected);
  const int index = at == placed.rows.end() ? 0 : static_cast<int>(at - placed.rows.begin());
  placed.first = std::max(index - placed.height + 1, 0);
  return placed;
}

std::int32_t CurrentRow(const runtime::ControlSnapshot& list, const View& view) {
  return view.focus == list.number && view.choosing != 0 ? view.choosing : list.selected_row;
}

std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list, std::int32_t reveal) {
  std::vector<std::int32_t> visible;
  visible.reserve(list.rows.size());
  // The rows on the path to `reveal`: its ancestors show open whatever their sign.
  std::vector<bool> on_path(list.rows.size(), false);
  if (list.tree && reveal >= 1 && static_cast<std::size_t>(reveal) <= list.rows.size()) {
    int depth = Depth(list.rows[static_cast<std::size_t>(reveal - 1)]);
    for (std::size_t i = static_cast<std::size_t>(reveal - 1); i-- > 0 && depth > 1;) {
      const int d = Depth(list.rows[i]);
      if (d < depth) {
        on_path[i] = true;
        depth = d;
      }
    }
  }
  int collapsed_at = 0;  // the depth of the collapsed row whose descendants are being skipped
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const runtime::RowSnapshot& row = list.rows[i];
    const int depth = Depth(row);
    if (list.tree && collapsed_at > 0 && depth > collapsed_at) continue;
    collapsed_at = list.tree && row.level < 0 && !on_path[i] ? depth : 0;
    visible.push_back(static_cast<std::int32_t>(i + 1));
  }
  return visible;
}

Grid Render(const WindowSnapshot& snapshot, int columns, int rows) {
  return Render(snapshot, columns, rows, View{snapshot.focus, std::nullopt});
}

Grid Render(const WindowSnapshot& snapshot, int columns, int rows, const View& view) {
  return Render(snapshot, columns, rows, view, RenderOptions{});
}

Grid Render(const WindowSnapshot& snapshot, int columns, int rows, const View& view,
            const RenderOptions& options) {
  Grid grid(columns, rows);
  if (snapshot.hidden) return grid;
  const int width = ColumnOf(snapshot.rect.width);
  const int height = RowOf(snapshot.rect.height);

  Style window{Colour::kBlack, Colour::kDefault, attribute::kNone};
  if (snapshot.definition != nullptr && snapshot.definition->background != runtime::kNoColour) {
    Background(window, snapshot.definition->background);
  }
  const Painter screen(grid, 0, 0, columns, rows);
  const CellRect frame{0, 0, width + 2, height + 2};
  screen.Fill(frame, window);
  screen.Box(frame, window);
  if (!snapshot.title.empty()) {
    screen.Text(2, 0, " " + snapshot.title + " ", width - 2, With(window, attribute::kBold));
  }

  const Painter client(grid, 1, 1, width, height);
  // The focused control is drawn last: a focused entry widens, a dropped list drops, over
  // the controls beside them.
  std::vector<const ControlSnapshot*> order;
  for (const ControlSnapshot& c : snapshot.controls) {
    if (c.number != view.focus) order.push_back(&c);
  }
  if (const ControlSnapshot* focused = snapshot.Control(view.focus)) order.push_back(focused);
  for (const ControlSnapshot* shown : order) {
    const ControlSnapshot& c = *shown;
    if (Hidden(snapshot, c)) continue;
    const CellRect area = CellsOf(c.rect);
    Style style = ControlStyle(c, window);
    if (Disabled(snapshot, c)) style.attributes |= attribute::kDim;
    const bool focused = view.focus == c.number;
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
        DrawEntry(client, c, area, style, focused, view, width - area.column - 2, grid, 1, 1);
        break;
      case ControlKind::kDropList:
        DrawDropList(client, c, area, style, focused,
                     focused && view.choosing != 0 ? view.choosing : c.selected_row);
        if (focused && view.dropped) {
          const CellRect dropped = DroppedArea(c, area, width, ListHeight(height, rows, area));
          Style frame_style = style;
          frame_style.attributes = attribute::kNone;
          client.Box({dropped.column - 1, dropped.row - 1, dropped.columns + 2, dropped.rows + 2}, frame_style);
          ControlSnapshot flat = c;
          flat.tree = false;
          DrawList(client, flat, dropped, style, true, CurrentRow(c, view), dropped.rows, view.scroll,
                   options.colour);
        }
        break;
      case ControlKind::kList:
        // The rows the terminal can show decide how far the list scrolls.
        DrawList(client, c, area, style, focused,
                 focused && view.choosing != 0 ? view.choosing : c.selected_row,
                 ListHeight(height, rows, area), focused ? view.scroll : -1, options.colour);
        break;
    }
  }
  // The entry's and the check box's messages ("Buscar", "Exactamente") on the line above
  // them, where it holds nothing but a frame's edge or blanks: the entry's from its left,
  // the box's ending at its right.
  for (const ControlSnapshot& c : snapshot.controls) {
    if (c.definition == nullptr || c.definition->message.empty() || Hidden(snapshot, c)) continue;
    if (c.kind != ControlKind::kEntry && c.kind != ControlKind::kCheck) continue;
    const CellRect area = CellsOf(c.rect);
    const std::string message(c.definition->message);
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
  return grid;
}

Hit HitTest(const WindowSnapshot& snapshot, int columns, int rows, const View& view, int column,
            int row) {
  Hit hit;
  if (snapshot.hidden || column < 1 || row < 1 || column >= columns || row >= rows) return hit;
  const int width = ColumnOf(snapshot.rect.width);
  const int height = RowOf(snapshot.rect.height);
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
    if (!c.tree || !HasChildren(c, hit.row)) return;
    const int indent = std::min(2 * (Depth(c.rows[static_cast<std::size_t>(hit.row - 1)]) - 1),
                                std::max(area.columns - 3, 0));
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
    const CellRect area = CellsOf(c->rect);
    if (!inside(area)) continue;
    hit.control = c->number;
    if (c->kind == ControlKind::kList) {
      list_row(*c, area, CurrentRow(*c, view), ListHeight(height, rows, area),
               c->number == view.focus ? view.scroll : -1);
    }
    return hit;
  }
  return hit;
}

std::vector<std::int32_t> MessageButtons(std::int32_t buttons) {
  std::vector<std::int32_t> out;
  for (std::int32_t b = runtime::button::kOk; b <= runtime::button::kHelp; b <<= 1) {
    if ((buttons & b) != 0) out.push_back(b);
  }
  if (out.empty()) out.push_back(runtime::button::kOk);
  return out;
}

std::string_view ButtonLabel(std::int32_t button) {
  namespace b = runtime::button;
  switch (button) {
    case b::kOk: return "Aceptar";
    case b::kYes: return "Sí";
    case b::kNo: return "No";
    case b::kAbort: return "Anular";
    case b::kRetry: return "Reintentar";
    case b::kIgnore: return "Omitir";
    case b::kCancel: return "Cancelar";
    case b::kHelp: return "Ayuda";
  }
  return "?";
}

// A text's lines ("|" and CR LF both break one), each wrapped at word boundaries to `width`.
std::vector<std::string> WrapLines(std::string_view text, int width) {
  std::vector<std::string> out;
  const std::size_t room = static_cast<std::size_t>(std::max(width, 1));
  for (std::string line : MessageLines(text)) {
    while (line.size() > room) {
      std::size_t cut = line.rfind(' ', room);
      if (cut == std::string::npos || cut == 0) cut = room;
      out.push_back(line.substr(0, cut));
      line.erase(0, cut < line.size() && line[cut] == ' ' ? cut + 1 : cut);
    }
    out.push_back(line);
  }
  return out;
}

void DrawMessage(Grid& grid, const runtime::MessageRequest& request, std::int32_t chosen) {
  DrawMessage(grid, request, chosen, {0, 0, grid.Columns(), grid.Rows()});
}

namespace {

// Where a message box and its buttons go within `within`.
struct MessageLayout {
  std::vector<std::int32_t> buttons;
  std::vector<std::string> labels;  // Windows-1252, one cell a character
  std::vector<std::string> lines;
  int inner = 0;
  CellRect box;
  std::vector<CellRect> button_cells;  // "[Label]" of each button
};

MessageLayout LayOutMessage(const runtime::MessageRequest& request, const CellRect& within) {
  MessageLayout m;
  m.buttons = MessageButtons(request.buttons);
  int buttons_width = 0;
  for (const std::int32_t b : m.buttons) {
    m.labels.push_back(FromUtf8(ButtonLabel(b)));
    buttons_width += static_cast<int>(m.labels.back().size()) + 3;
  }
  const int widest = std::max(within.columns - 4, 1);
  int inner = std::max(static_cast<int>(request.caption.size()) + 2, buttons_width);
  for (const std::string& line : MessageLines(request.text)) {
    inner = std::max(inner, static_cast<int>(std::min<std::size_t>(line.size(), 1 << 16)));
  }
  m.inner = std::min(inner, widest);
  m.lines = WrapLines(request.text, m.inner);
  const int box_columns = m.inner + 4;
  const int box_rows = static_cast<int>(std::min<std::size_t>(m.lines.size(), 1 << 16)) + 4;
  m.box = {within.column + std::max((within.columns - box_columns) / 2, 0),
           within.row + std::max((within.rows - box_rows) / 2, 0), box_columns, box_rows};
  int column = m.box.column + 2 + std::max((m.inner - buttons_width) / 2, 0);
  for (const std::string& label : m.labels) {
    const int width = static_cast<int>(label.size()) + 2;
    m.button_cells.push_back({column, m.box.row + box_rows - 2, width, 1});
    column += width + 1;
  }
  return m;
}

}  // namespace

std::int32_t MessageButtonAt(const runtime::MessageRequest& request, const CellRect& within,
                             int column, int row) {
  const MessageLayout m = LayOutMessage(request, within);
  for (std::size_t i = 0; i < m.buttons.size(); ++i) {
    const CellRect& b = m.button_cells[i];
    if (row == b.row && column >= b.column && column < b.column + b.columns) return m.buttons[i];
  }
  return 0;
}

void DrawMessage(Grid& grid, const runtime::MessageRequest& request, std::int32_t chosen,
                 const CellRect& within) {
  const MessageLayout m = LayOutMessage(request, within);
  const std::vector<std::int32_t>& buttons = m.buttons;
  const std::vector<std::string>& labels = m.labels;
  const std::vector<std::string>& lines = m.lines;
  const int inner = m.inner;
  const CellRect& box = m.box;
  const int box_columns = box.columns;

  const Style style{Colour::kBlack, Colour::kWhite, attribute::kNone};
  const Painter p(grid, 0, 0, grid.Columns(), grid.Rows());
  p.Fill(box, style);
  p.Box(box, style);
  if (!request.caption.empty()) {
    p.Text(box.column + 2, box.row, " " + request.caption + " ", inner, With(style, attribute::kBold));
  }
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(grid.Rows()); ++i) {
    p.Text(box.column + 2, box.row + 1 + static_cast<int>(i), lines[i], inner, style);
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Style button = buttons[i] == chosen ? With(style, attribute::kReverse | attribute::kBold) : style;
    const int column = m.button_cells[i].column;
    p.Text(column, m.button_cells[i].row, "[" + labels[i] + "]", box.column + box_columns - 1 - column, button);
  }
}

void DrawStatus(Grid& grid, std::string_view utf8) {
  if (grid.Rows() == 0) return;
  const int row = grid.Rows() - 1;
  const Painter p(grid, 0, 0, grid.Columns(), grid.Rows());
  const Style style{Colour::kDefault, Colour::kDefault, attribute::kReverse};
  p.Fill({0, row, grid.Columns(), 1}, style);
  p.Text(0, row, FromUtf8(utf8), grid.Columns(), style);
}

}  // namespace qx::terminal
