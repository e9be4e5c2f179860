#include "qx/terminal/grid.h"

#include <algorithm>

namespace qx::terminal {

Colour NearestColour(std::int32_t bgr) {
  if (bgr < 0) return Colour::kDefault;
  const bool red = (bgr & 0xFF) >= 0x80;
  const bool green = ((bgr >> 8) & 0xFF) >= 0x80;
  const bool blue = ((bgr >> 16) & 0xFF) >= 0x80;
  constexpr Colour kByBits[] = {Colour::kBlack, Colour::kRed,  Colour::kGreen,   Colour::kYellow,
                                Colour::kBlue,  Colour::kMagenta, Colour::kCyan, Colour::kWhite};
  return kByBits[(red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0)];
}

Grid::Grid(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

std::string Grid::Line(int row) const {
  std::string line;
  if (row < 0 || row >= rows_) return line;
  for (int column = 0; column < columns_; ++column) line += At(column, row).glyph;
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string Grid::Text() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) text += Line(row) + "\n";
  return text;
}

}  // namespace qx::terminal
