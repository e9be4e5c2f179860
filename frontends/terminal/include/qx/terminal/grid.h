// What a terminal shows: a grid of cells, each one character wide, with colours and
// attributes. Built by the pure renderer and drawn by the terminal presenter; tests read it as
// lines of text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::terminal {

// The eight colours every colour terminal has, and the terminal's own.
enum class Colour : std::uint8_t { kDefault, kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };

namespace attribute {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kBold = 1;
inline constexpr std::uint8_t kDim = 2;
inline constexpr std::uint8_t kReverse = 4;
inline constexpr std::uint8_t kUnderline = 8;
}  // namespace attribute

struct Cell {
  std::string glyph = " ";  // one character, UTF-8
  Colour fg = Colour::kDefault;  // the nearest of the eight, for terminals with no more
  Colour bg = Colour::kDefault;
  std::uint8_t attributes = attribute::kNone;
  // The colours exactly, blue-green-red as the runtime gives them; -1 for the terminal's own.
  std::int32_t fg_exact = -1;
  std::int32_t bg_exact = -1;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A colour of the runtime's (blue-green-red, lowest byte red; -1 none) as the nearest of the
// eight: each component counts as on from half its range.
Colour NearestColour(std::int32_t bgr);

// The foreground to draw on `bg` where only the eight colours exist: `fg`, unless the two
// came out the same, when black or white, whichever reads on it.
Colour ReadableOn(Colour fg, Colour bg);

// The nearest ASCII character for a glyph a terminal without UTF-8 cannot show: frames as
// "+-|", accented letters without their accents.
char AsciiOf(std::string_view glyph);

class Grid {
 public:
  Grid(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Contains(int column, int row) const {
    return column >= 0 && row >= 0 && column < columns_ && row < rows_;
  }
  // Cells outside the grid: At() is for cells inside only.
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }

  // Where the terminal's cursor goes, in an entry being edited; none: the cursor is hidden.
  void SetCursor(int column, int row) {
    if (Contains(column, row)) cursor_ = {column, row};
  }
  const std::optional<std::pair<int, int>>& Cursor() const { return cursor_; }

  // Every glyph replaced by AsciiOf's, for a terminal that takes ASCII only.
  void ToAscii();
  // Every cell in the terminal's own colours, its attributes kept.
  void WithoutColour();

  // A row's characters, without trailing spaces.
  std::string Line(int row) const;
  // Every row, as Line gives it, each ended by a newline.
  std::string Text() const;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  std::optional<std::pair<int, int>> cursor_;
};

}  // namespace qx::terminal
