#include "qx/terminal/screen.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "qx/terminal/key_bytes.h"

namespace qx::terminal {
namespace {

// How long the rest of a key's sequence may take after its Escape: generous, for terminals
// behind a slow link, yet short enough that Escape alone closes without a felt delay.
constexpr int kSequenceWaitMs = 200;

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

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// A code point from a glyph's UTF-8; 0 when it holds none.
char32_t CodePoint(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b;
  const int length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || s.size() < static_cast<std::size_t>(length)) return 0;
  char32_t cp = b & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0x3F);
  return cp;
}

// The nearest ASCII for what a terminal without UTF-8 cannot show.
char Transliterated(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  static constexpr std::string_view kLatin1 =  // 0xC0..0xFF
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (cp >= 0xC0 && cp <= 0xFF) return kLatin1[cp - 0xC0];
  switch (cp) {
    case 0x2500: return '-';
    case 0x2502: return '|';
    case 0x250C: case 0x2510: case 0x2514: case 0x2518: return '+';
    case 0x25BC: return 'v';
    case 0x2190: return '<';
    case 0x2192: return '>';
    case 0xA1: return '!';
    case 0xBF: return '?';
    case 0xAA: return 'a';
    case 0xBA: return 'o';
    default: return '?';
  }
}

}  // namespace

std::optional<std::string> TerminalProblem() {
  if (isatty(STDIN_FILENO) == 0) return "standard input is not a terminal";
  if (isatty(STDOUT_FILENO) == 0) return "standard output is not a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set";
  if (std::string_view(term) == "dumb") return "TERM=dumb cannot show windows";
  // Asked with an error value, the terminal database answers instead of ending the process.
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    return std::string("TERM=") + term + " is not in the terminal database";
  }
  const bool addressable = tigetstr("cup") != nullptr && tigetstr("cup") != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return std::string("TERM=") + term + " cannot move the cursor";
  return std::nullopt;
}

Screen::Screen() {
  std::setlocale(LC_ALL, "");
  utf8_ = LocaleIsUtf8();
  initscr();
  cbreak();
  noecho();
  nonl();
  // Keys are read as bytes and decoded here, the same way on every terminal.
  keypad(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    use_default_colors();
    colours_ = true;
  }
  columns_ = COLS;
  rows_ = LINES;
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

std::string Screen::Encoded(const std::string& glyph) const {
  if (utf8_) return glyph;
  // A single-byte locale: Latin-1 characters as themselves where the code page has them,
  // anything else as its nearest ASCII.
  const char32_t cp = CodePoint(glyph);
  const char* codeset = nl_langinfo(CODESET);
  const bool latin = codeset != nullptr && (std::strstr(codeset, "8859-1") != nullptr ||
                                            std::strstr(codeset, "8859-15") != nullptr);
  if (latin && cp >= 0xA0 && cp <= 0xFF) return std::string(1, static_cast<char>(cp));
  return std::string(1, Transliterated(cp));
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
      mvaddstr(row, column, Encoded(cell.glyph).c_str());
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

void Screen::ReadBytes(int wait_ms) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, wait_ms) <= 0) return;
  if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (in.revents & POLLIN) == 0) {
    gone_ = true;
    return;
  }
  unsigned char buffer[256];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    pending_.insert(pending_.end(), buffer, buffer + n);
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    gone_ = true;  // end of input, or EIO once the terminal has hung up
  }
}

std::optional<KeyPress> Screen::ReadKey() {
  // A resize shows in the terminal's size; ncurses learns it here.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
      (size.ws_col != columns_ || size.ws_row != rows_)) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    resize_term(rows_, columns_);
    return KeyPress{KEY_RESIZE, true, false, {}};
  }
  if (keys_.empty() && !gone_) {
    ReadBytes(0);
    KeyBytes decoded = DecodeBytes(pending_, false, utf8_);
    // Half a sequence: its rest is waited for, then what there is counts.
    if (decoded.keys.empty() && decoded.used < pending_.size() && !gone_) {
      ReadBytes(kSequenceWaitMs);
      decoded = DecodeBytes(pending_, false, utf8_);
      if (decoded.keys.empty()) decoded = DecodeBytes(pending_, true, utf8_);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(decoded.used));
    keys_.insert(keys_.end(), decoded.keys.begin(), decoded.keys.end());
  }
  if (keys_.empty()) return std::nullopt;
  const KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace qx::terminal
