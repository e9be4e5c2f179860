// What a terminal shows: a grid of cells, each one character wide, with colours and
// attributes. Built by the pure renderer and drawn by the terminal presenter; tests read it as
// lines of text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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

// One character, UTF-8, held in the cell itself (at most four bytes, the unused ones zero),
// so that a grid is plain memory: copied, compared and cleared with no string made for a cell.
class CellGlyph {
 public:
  CellGlyph() = default;  // a space
  CellGlyph(std::string_view utf8) { assign(utf8); }  // as a string converts
  CellGlyph(const char* utf8) : CellGlyph(std::string_view(utf8)) {}
  CellGlyph(const std::string& utf8) : CellGlyph(std::string_view(utf8)) {}

  // Longer than one character's four bytes is cut there.
  void assign(std::string_view utf8) {
    for (std::size_t i = 0; i < kMost; ++i) bytes_[i] = i < utf8.size() ? utf8[i] : '\0';
  }
  std::size_t size() const {
    return bytes_[3] != '\0' ? 4 : bytes_[2] != '\0' ? 3 : bytes_[1] != '\0' ? 2 : bytes_[0] != '\0' ? 1 : 0;
  }
  const char* data() const { return bytes_; }
  char operator[](std::size_t i) const { return bytes_[i]; }
  operator std::string_view() const { return {bytes_, size()}; }
  operator std::string() const { return {bytes_, size()}; }

  friend bool operator==(const CellGlyph&, const CellGlyph&) = default;
  friend std::ostream& operator<<(std::ostream& out, const CellGlyph& g) {
    return out << std::string_view(g);
  }

 private:
  static constexpr std::size_t kMost = 4;
  char bytes_[kMost] = {' ', '\0', '\0', '\0'};
};

struct Cell {
  CellGlyph glyph;  // one character, UTF-8
  Colour fg = Colour::kDefault;  // the nearest of the eight, for terminals with no more
  Colour bg = Colour::kDefault;
  std::uint16_t attributes = attribute::kNone;  // two bytes: a cell has no padding to compare
  // The colours exactly, blue-green-red as the runtime gives them; -1 for the terminal's own.
  std::int32_t fg_exact = -1;
  std::int32_t bg_exact = -1;
  friend bool operator==(const Cell&, const Cell&) = default;
};
// A row of cells compares as its bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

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

  // Every cell blank and no cursor, at this size: the cells' room is kept, so that a grid
  // drawn again each frame allocates nothing once it has been drawn at the size.
  void Reset(int columns, int rows);
  // At this size and without a cursor, its cells left as they were, for a caller that draws
  // over every one of them (Reset when the size changes).
  void Reuse(int columns, int rows);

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
