// The message box a window asks with, drawn over its window, and the status line: their
// layout, their drawing and which button a click lands on.
#include <algorithm>
#include <string>
#include <vector>

#include "painter.h"
#include "qx/terminal/render.h"
#include "qx/text.h"
#include "qx/utf8.h"

namespace qx::terminal {
namespace {

using paint::Painter;
using paint::Style;
using paint::With;

// A text's lines: "|" and CR LF both break one.
std::vector<std::string> MessageLines(std::string_view text) {
  // Starting with one empty line means an empty text still gives one line, and "a||b" gives three,
  // the middle one blank.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|') {
      lines.emplace_back();
    } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.emplace_back();
      // Steps over the LF of the pair. A CR or LF on its own breaks nothing and stays in the line
      // as a character.
      ++i;
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

// Tests one bit at a time, doubling from kOk to kHelp, so the buttons come out in bit order and
// bits outside that range are ignored.
std::vector<std::int32_t> MessageButtons(std::int32_t buttons) {
  std::vector<std::int32_t> out;
  for (std::int32_t b = runtime::button::kOk; b <= runtime::button::kHelp; b <<= 1) {
    if ((buttons & b) != 0) out.push_back(b);
  }
  // A request that names no known button still gets one, so the box is never drawn without a
  // button.
  if (out.empty()) out.push_back(runtime::button::kOk);
  return out;
}

// Labels are UTF-8, so their byte length is not their width: "Sí" is three bytes but two cells.
// LayOutMessage converts them before measuring.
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
  // At least one cell, so that each pass of the loop below removes something and ends.
  const std::size_t room = static_cast<std::size_t>(std::max(width, 1));
  for (std::string line : MessageLines(text)) {
    while (line.size() > room) {
      // The search includes the character just past the room, so a word that fits exactly stays
      // whole: "hello world" at 5 gives "hello" and "world".
      std::size_t cut = line.rfind(' ', room);
      // With no space to break at, or only a leading one, which would give an empty line, the word
      // is cut at the full width.
      if (cut == std::string::npos || cut == 0) cut = room;
      out.push_back(line.substr(0, cut));
      // Only the one space at the break is dropped; further spaces open the next line.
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
  // Runs parallel to `buttons` and `labels`: the same index means the same button in all three.
  std::vector<CellRect> button_cells;  // "[Label]" of each button
};

// The caption without the blanks that pad it, as a title bar shows it.
std::string_view Caption(const runtime::MessageRequest& request) { return TrimRight(request.caption); }

// Both drawing and hit testing call this, so a click is matched against the same cells that were
// drawn. "Hola" with only "Aceptar" and no caption in 80 by 24 cells: inner 10, box 14 by 5 at
// column 33, row 9, button at column 35, row 12.
MessageLayout LayOutMessage(const runtime::MessageRequest& request, const CellRect& within) {
  MessageLayout m;
  m.buttons = MessageButtons(request.buttons);
  int buttons_width = 0;
  for (const std::int32_t b : m.buttons) {
    m.labels.push_back(FromUtf8(ButtonLabel(b)));
    // Two brackets and the gap after the button.
    buttons_width += static_cast<int>(m.labels.back().size()) + 3;
  }
  const int widest = std::max(within.columns - 4, 1);
  int inner = std::max(static_cast<int>(Caption(request).size()) + 2, buttons_width);
  for (const std::string& line : MessageLines(request.text)) {
    inner = std::max(inner, static_cast<int>(std::min<std::size_t>(line.size(), 1 << 16)));
  }
  m.inner = std::min(inner, widest);
  m.lines = WrapLines(request.text, m.inner);
  const int box_columns = m.inner + 4;
  // Besides the text: the top edge, a blank row, the button row and the bottom edge.
  const int box_rows = static_cast<int>(std::min<std::size_t>(m.lines.size(), 1 << 16)) + 4;
  // Centred; a box larger than `within` starts at its top left corner instead of before it.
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
  // Zero means no button: the gaps between buttons and the rest of the box land here.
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
  // Covers the whole grid from its origin, so the layout's positions are used unchanged.
  const Painter p(grid, 0, 0, grid.Columns(), grid.Rows());
  // Filling comes first: it blanks the window beneath, and the frame and text go over it.
  p.Fill(box, style);
  p.Box(box, style);
  if (const std::string_view caption = Caption(request); !caption.empty()) {
    p.Text(box.column + 2, box.row, " " + std::string(caption) + " ", inner, With(style, attribute::kBold));
  }
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(grid.Rows()); ++i) {
    p.Text(box.column + 2, box.row + 1 + static_cast<int>(i), lines[i], inner, style);
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Style button = buttons[i] == chosen ? With(style, attribute::kReverse | attribute::kBold) : style;
    const int column = m.button_cells[i].column;
    // The width stops short of the box's right edge, so a long row of buttons cannot overwrite the
    // frame.
    p.Text(column, m.button_cells[i].row, "[" + labels[i] + "]", box.column + box_columns - 1 - column, button);
  }
}

void DrawStatus(Grid& grid, std::string_view utf8) {
  if (grid.Rows() == 0) return;
  const int row = grid.Rows() - 1;
  const Painter p(grid, 0, 0, grid.Columns(), grid.Rows());
  const Style style{Colour::kDefault, Colour::kDefault, attribute::kReverse};
  // Reverses the whole row, so the bar reaches the right edge however short the text.
  p.Fill({0, row, grid.Columns(), 1}, style);
  p.Text(0, row, FromUtf8(utf8), grid.Columns(), style);
}
}  // namespace qx::terminal
