// Drawing into a grid for the renderer and the message box: a cell's style, and a painter that
// draws text, fills and frames within a clip rectangle. Private to the terminal front end.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "qx/runtime/snapshot.h"
#include "qx/terminal/grid.h"
#include "qx/terminal/render.h"
#include "qx/utf8.h"

namespace qx::terminal::paint {

struct Style {
  Colour fg = Colour::kDefault;
  Colour bg = Colour::kDefault;
  std::uint8_t attributes = attribute::kNone;
  std::int32_t fg_exact = runtime::kNoColour;
  std::int32_t bg_exact = runtime::kNoColour;
};

// A colour of the runtime's, kept exactly and as the nearest of eight.
inline void Foreground(Style& style, std::int32_t bgr) {
  style.fg = NearestColour(bgr);
  style.fg_exact = bgr < 0 ? runtime::kNoColour : bgr & 0xFFFFFF;
}
inline void Background(Style& style, std::int32_t bgr) {
  style.bg = NearestColour(bgr);
  style.bg_exact = bgr < 0 ? runtime::kNoColour : bgr & 0xFFFFFF;
}

inline Style With(Style style, std::uint8_t attributes) {
  style.attributes |= attributes;
  return style;
}

// One Windows-1252 character as the glyph of a cell; control characters show as spaces so
// they never reach the terminal. Each character is converted once, for every cell after it.
inline std::string_view Glyph(char c) {
  static const std::array<std::string, 256> kGlyphs = [] {
    std::array<std::string, 256> glyphs;
    for (int i = 0; i < 256; ++i) {
      const char byte = static_cast<char>(i);
      glyphs[static_cast<std::size_t>(i)] =
          i < 0x20 || i == 0x7F ? std::string(" ") : ToUtf8(std::string_view(&byte, 1));
    }
    return glyphs;
  }();
  return kGlyphs[static_cast<unsigned char>(c)];
}

// Draws within a clip rectangle of the grid, at positions relative to an origin.
class Painter {
 public:
  // The clip never reaches past the grid: a window or a control far larger than the terminal
  // costs what the terminal's cells cost, not what its size says.
  Painter(Grid& grid, int column, int row, int columns, int rows)
      : grid_(grid), column_(column), row_(row),
        right_(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{column} + std::max(columns, 0), 0, grid.Columns()))),
        bottom_(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{row} + std::max(rows, 0), 0, grid.Rows()))) {}

  // A painter for part of this one: positions relative to `area`, clipped to both.
  Painter Within(const CellRect& area) const {
    Painter inner(grid_, column_ + area.column, row_ + area.row, area.columns, area.rows);
    inner.right_ = std::min(inner.right_, right_);
    inner.bottom_ = std::min(inner.bottom_, bottom_);
    inner.column_min_ = std::max(inner.column_, column_min_);
    inner.row_min_ = std::max(inner.row_, row_min_);
    return inner;
  }

  void Put(int column, int row, std::string_view glyph, const Style& style) const {
    const int c = column_ + column;
    const int r = row_ + row;
    if (c < column_min_ || r < row_min_ || c >= right_ || r >= bottom_) return;
    if (!grid_.Contains(c, r)) return;
    // In place: a glyph's few bytes go where the cell's were, with no string made for them.
    Cell& cell = grid_.At(c, r);
    cell.glyph.assign(glyph);
    cell.fg = style.fg;
    cell.bg = style.bg;
    cell.attributes = style.attributes;
    cell.fg_exact = style.fg_exact;
    cell.bg_exact = style.bg_exact;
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

  // Only the cells inside the clip and the grid are visited, however large the area: each
  // row's run of them is written as one.
  void Fill(const CellRect& area, const Style& style) const {
    const std::int64_t left = std::max<std::int64_t>({area.column, column_min_ - column_, -column_});
    const std::int64_t top = std::max<std::int64_t>({area.row, row_min_ - row_, -row_});
    const std::int64_t right = std::min<std::int64_t>(
        {static_cast<std::int64_t>(area.column) + area.columns, right_ - column_, grid_.Columns() - column_});
    const std::int64_t bottom = std::min<std::int64_t>(
        {static_cast<std::int64_t>(area.row) + area.rows, bottom_ - row_, grid_.Rows() - row_});
    if (left >= right) return;
    const Cell blank{" ", style.fg, style.bg, style.attributes, style.fg_exact, style.bg_exact};
    for (std::int64_t r = top; r < bottom; ++r) {
      Cell* from = &grid_.At(column_ + static_cast<int>(left), row_ + static_cast<int>(r));
      std::fill(from, from + (right - left), blank);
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

}  // namespace qx::terminal::paint
