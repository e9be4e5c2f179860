/*
 * Keeps a screen as one block of cells, columns times rows, and reduces it to what a plainer
 * terminal or a text dump can show. Reset blanks the cells, while Reuse leaves them as they were
 * if the size is unchanged. ToAscii and WithoutColour rewrite the cells in place, so the original
 * glyphs and colours are gone afterwards. Text is built row by row from Line.
 */
#include "qx/terminal/grid.h"

#include <algorithm>
#include <string_view>

namespace qx::terminal {

Colour NearestColour(std::int32_t bgr) {
  if (bgr < 0) return Colour::kDefault;
  const bool red = (bgr & 0xFF) >= 0x80;
  const bool green = ((bgr >> 8) & 0xFF) >= 0x80;
  const bool blue = ((bgr >> 16) & 0xFF) >= 0x80;
  // Indexed by bits, red 1, green 2, blue 4: 0x00FFFF has red and green set, giving 3, yellow.
  constexpr Colour kByBits[] = {Colour::kBlack, Colour::kRed,  Colour::kGreen,   Colour::kYellow,
                                Colour::kBlue,  Colour::kMagenta, Colour::kCyan, Colour::kWhite};
  return kByBits[(red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0)];
}

Colour ReadableOn(Colour fg, Colour bg) {
  // Only an exact match is changed; kDefault on kDefault stays.
  if (fg != bg || fg == Colour::kDefault) return fg;
  return fg == Colour::kBlack || fg == Colour::kBlue || fg == Colour::kRed ? Colour::kWhite : Colour::kBlack;
}

namespace {

char32_t CodePoint(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b;
  const int length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || s.size() < static_cast<std::size_t>(length)) return 0xFFFD;
  // Keeps the lead byte's payload bits: for E2 94 80 the mask is 0x0F, leaving 2, and the loop
  // builds 0x2500.
  char32_t cp = b & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0x3F);
  }
  return cp;
}

}  // namespace

char AsciiOf(std::string_view glyph) {
  const char32_t cp = CodePoint(glyph);
  if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
  // An empty glyph decodes to 0 and so becomes a blank, which keeps one character per cell.
  if (cp < 0x20 || cp == 0x7F) return ' ';
  static constexpr std::string_view kLatin1 =  // U+00C0 to U+00FF
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (cp >= 0xC0 && cp <= 0xFF) return kLatin1[cp - 0xC0];
  switch (cp) {
    case 0x2500: return '-';
    case 0x2502: return '|';
    case 0x250C: case 0x2510: case 0x2514: case 0x2518: return '+';
    case 0x25BC: return 'v';
    case 0x25B2: return '^';
    case 0x25B8: return '>';
    case 0x2190: return '<';
    case 0x2192: return '>';
    case 0x00A1: return '!';
    case 0x00BF: return '?';
    case 0x00AA: return 'a';
    case 0x00BA: return 'o';
    case 0x00B7: return '.';
    case 0x00A0: return ' ';
    case 0x2026: return '.';
    default: return '?';
  }
}

void Grid::ToAscii() {
  for (Cell& cell : cells_) cell.glyph = std::string(1, AsciiOf(cell.glyph));
}

void Grid::WithoutColour() {
  for (Cell& cell : cells_) {
    cell.fg = cell.bg = Colour::kDefault;
    cell.fg_exact = cell.bg_exact = -1;
  }
}

// Negative sizes become 0 before the cast, which would otherwise make them huge. cells_ is sized
// from columns_ and rows_, so the class must declare those two first.
Grid::Grid(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

void Grid::Reset(int columns, int rows) {
  columns_ = std::max(columns, 0);
  rows_ = std::max(rows, 0);
  const std::size_t count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  if (cells_.size() == count) {
    std::fill(cells_.begin(), cells_.end(), Cell{});
  } else {
    cells_.assign(count, Cell{});
  }
  cursor_.reset();
}

// At an unchanged size only the cursor is cleared; the caller must overwrite any cell whose old
// content should not stay.
void Grid::Reuse(int columns, int rows) {
  if (std::max(columns, 0) != columns_ || std::max(rows, 0) != rows_) {
    Reset(columns, rows);
    return;
  }
  cursor_.reset();
}

std::string Grid::Line(int row) const {
  std::string line;
  if (row < 0 || row >= rows_) return line;
  for (int column = 0; column < columns_; ++column) line += At(column, row).glyph;
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string Grid::Text() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) text += Line(row) + "\n";
  return text;
}

}  // namespace qx::terminal
