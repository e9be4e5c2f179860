#include "qx/terminal/screen.h"

#include <langinfo.h>
#include <ncursesw/curses.h>

#include <clocale>
#include <cstring>

namespace qx::terminal {
namespace {

// How long Escape waits for the rest of a key's sequence: short, so Escape alone closes at once.
constexpr int kEscapeDelayMs = 25;
constexpr std::int32_t kEscape = 27;

short CursesColour(Colour c) {
  switch (c) {
    case Colour::kDefault: return -1;
    case Colour::kBlack: return COLOR_BLACK;
    case Colour::kRed: return COLOR_RED;
    case Colour::kGreen: return COLOR_GREEN;
    case Colour::kYellow: return COLOR_YELLOW;
    case Colour::kBlue: return COLOR_BLUE;
    case Colour::kMagenta: return COLOR_MAGENTA;
    case Colour::kCyan: return COLOR_CYAN;
    case Colour::kWhite: return COLOR_WHITE;
  }
  return -1;
}

// Glyphs are UTF-8 whatever the environment says; a locale without it would garble them.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

Screen::Screen() {
  UseUtf8Locale();
  set_escdelay(kEscapeDelayMs);
  initscr();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  curs_set(0);
  // Alt+F11 and Alt+F12 as xterm and tmux send them, whatever the terminal's description
  // says of them.
  define_key("\033[23;3~", KEY_F(59));
  define_key("\033[24;3~", KEY_F(60));
  if (has_colors()) {
    start_color();
    use_default_colors();
    colours_ = true;
  }
}

Screen::~Screen() { endwin(); }

int Screen::Columns() const { return COLS; }
int Screen::Rows() const { return LINES; }

int Screen::PairOf(Colour fg, Colour bg) {
  if (!colours_) return 0;
  constexpr int kColours = 9;
  const int pair = 1 + static_cast<int>(fg) * kColours + static_cast<int>(bg);
  if (pair >= COLOR_PAIRS) return 0;
  init_pair(static_cast<short>(pair), CursesColour(fg), CursesColour(bg));
  return pair;
}

void Screen::Draw(const Grid& grid) {
  erase();
  for (int row = 0; row < grid.Rows() && row < LINES; ++row) {
    for (int column = 0; column < grid.Columns() && column < COLS; ++column) {
      const Cell& cell = grid.At(column, row);
      attr_t attributes = A_NORMAL;
      if ((cell.attributes & attribute::kBold) != 0) attributes |= A_BOLD;
      if ((cell.attributes & attribute::kDim) != 0) attributes |= A_DIM;
      if ((cell.attributes & attribute::kReverse) != 0) attributes |= A_REVERSE;
      if ((cell.attributes & attribute::kUnderline) != 0) attributes |= A_UNDERLINE;
      attr_set(attributes, static_cast<short>(PairOf(cell.fg, cell.bg)), nullptr);
      mvaddstr(row, column, cell.glyph.c_str());
    }
  }
  attr_set(A_NORMAL, 0, nullptr);
  if (const auto& cursor = grid.Cursor()) {
    move(cursor->second, cursor->first);
    curs_set(1);
  } else {
    curs_set(0);
  }
  refresh();
}

void Screen::Redraw() { clearok(curscr, TRUE); }

std::optional<KeyPress> Screen::ReadKey() {
  while (true) {
    wint_t c = 0;
    const int got = get_wch(&c);
    if (got == ERR) return std::nullopt;
    KeyPress key{static_cast<std::int32_t>(c), got == KEY_CODE_YES, false};
    if (key.function_key || key.code != kEscape) return key;
    // Escape followed at once by another key is how terminals send Alt with that key.
    wint_t next = 0;
    const int more = get_wch(&next);
    if (more == ERR) return key;
    if (more == KEY_CODE_YES || (next != '[' && next != 'O')) {
      return KeyPress{static_cast<std::int32_t>(next), more == KEY_CODE_YES, true};
    }
    // A sequence the terminal's description does not know: dropped whole, so that none of it
    // is taken for typing.
    SkipSequence(next == '[');
  }
}

void Screen::SkipSequence(bool control_sequence) {
  wint_t c = 0;
  while (get_wch(&c) == OK) {
    // "ESC O" takes one character more; "ESC [" runs to its final character.
    if (!control_sequence || (c >= 0x40 && c <= 0x7E)) return;
  }
}

}  // namespace qx::terminal
