#include "qx/terminal/screen.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "qx/echo.h"
#include "qx/terminal/colour_depth.h"
#include "qx/terminal/key_bytes.h"
#include "qx/utf8.h"

namespace qx::terminal {
namespace {

// How long the rest of a key's sequence may take once it has begun ("ESC [ 1"): generous, for
// terminals behind a slow link.
constexpr int kSequenceWaitMs = 200;
// An Escape that ends what the terminal sent is the Escape key: a terminal sends a sequence,
// or Alt and a key, in one write. The short wait only covers a write split on its way.
constexpr int kLoneEscapeWaitMs = 25;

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

// The terminal's description: TERM's, or, where COLORTERM says the terminal takes any
// colour and the database holds a direct-colour description of it, that one, so that the
// entries' own colours are drawn exactly.
std::string DescriptionName() {
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  const std::string own = term != nullptr ? term : "";
  for (const std::string& name : DirectColourTerms(own, colorterm != nullptr ? colorterm : "")) {
    int error = 0;
    if (setupterm(name.c_str(), STDOUT_FILENO, &error) == OK) {
      del_curterm(cur_term);
      return name;
    }
  }
  return own;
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
    return "TERM=" + Echo(term) + " is not in the terminal database";
  }
  const bool addressable = tigetstr("cup") != nullptr && tigetstr("cup") != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return "TERM=" + Echo(term) + " cannot move the cursor";
  return std::nullopt;
}

std::pair<int, int> ClampedSize(long across, long down) {
  return {static_cast<int>(std::clamp<long>(across, 1, kLargestColumns)),
          static_cast<int>(std::clamp<long>(down, 1, kLargestRows))};
}

namespace {
// Presses and releases, reported in the SGR form, which has no limit on the cell.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// Straight to the terminal, past every buffer: the terminal must have it before the next key
// is read, and a signal handler may call this.
void WriteNow(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Ctrl+Z: the shell gets the terminal without mouse reports, and the program takes them again
// when it comes back. What ncurses does on a stop (its terminal modes, the redraw) it still
// does, in between.
struct sigaction suspend_before {};
// Set once the program continues: what the terminal shows then is the shell's, or curses'
// idea of the screen (which draws nothing of ours), so the next frame is drawn whole.
std::atomic<bool> continued{false};
std::atomic<int> continued_wake{-1};  // written to once continued, so that the frame comes
extern "C" void OnSuspend(int signal_number) {
  const int saved = errno;
  WriteNow(kMouseOff, sizeof kMouseOff - 1);
  if ((suspend_before.sa_flags & SA_SIGINFO) == 0 && suspend_before.sa_handler != SIG_DFL &&
      suspend_before.sa_handler != SIG_IGN) {
    suspend_before.sa_handler(signal_number);
  } else {
    kill(getpid(), SIGSTOP);
  }
  WriteNow(kMouseOn, sizeof kMouseOn - 1);
  continued.store(true);
  if (const int fd = continued_wake.load(); fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = saved;
}

// The terminal's size as it says it, clamped; nullopt when it does not say.
std::optional<std::pair<int, int>> TerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return ClampedSize(size.ws_col, size.ws_row);
}

// The terminal's input on a description of our own that never waits, -1 where none can be had.
// A ^C typed between the poll that saw a key and the read makes the terminal drop that key; a
// read that waited would then wait, the ^C's signal held, for ever. Standard input's own
// description is the shell's too, so its flags are left alone.
int InputThatNeverWaits() {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open("/proc/self/fd/0", flags);
  if (fd < 0) {
    if (const char* name = ttyname(STDIN_FILENO)) fd = open(name, flags);
  }
  if (fd >= 0 && isatty(fd) != 1) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// The terminal's own string for `capability`, or `fallback` where it has none.
std::string Capability(const char* capability, const char* fallback) {
  const char* own = cur_term != nullptr ? tigetstr(capability) : nullptr;
  return own != nullptr && own != reinterpret_cast<char*>(-1) ? own : fallback;
}

// A capability's bytes added to `out` as curses would send them, its delays ("$<5>") made
// what the terminal's speed asks for.
std::string* padded_into = nullptr;
extern "C" int AddPadded(int c) {
  padded_into->push_back(static_cast<char>(c));
  return c;
}
void AddCapability(std::string& out, const char* capability) {
  padded_into = &out;
  tputs(capability, 1, AddPadded);
  padded_into = nullptr;
}
std::string Padded(const std::string& capability) {
  std::string out;
  AddCapability(out, capability.c_str());
  return out;
}

// A capability with its numbers filled in, added to `out`.
void AddWith(std::string& out, const std::string& capability, long first, long second = 0) {
  if (capability.empty()) return;
  if (const char* filled = tiparm(capability.c_str(), first, second)) AddCapability(out, filled);
}
}  // namespace

Screen::Screen(bool mouse) : mouse_(mouse) {
  std::setlocale(LC_ALL, "");
  utf8_ = LocaleIsUtf8();
  const std::string description = DescriptionName();
  // The size comes from the terminal through us, clamped: ncurses takes sizes from 32,768 on
  // for none at all (newterm fails, or its update crashes).
  use_env(FALSE);
  screen_ = newterm(description.c_str(), stdout, stdin);
  // A description without a size of its own (the Linux console's): the clamped size is handed
  // over as LINES and COLUMNS instead.
  if (const auto size = TerminalSize(); screen_ == nullptr && size) {
    setenv("COLUMNS", std::to_string(size->first).c_str(), 1);
    setenv("LINES", std::to_string(size->second).c_str(), 1);
    use_env(TRUE);
    screen_ = newterm(description.c_str(), stdout, stdin);
  }
  if (screen_ == nullptr) return;  // never initscr(), which would end the process
  input_ = InputThatNeverWaits();
  if (const auto size = TerminalSize()) resize_term(size->second, size->first);
  cbreak();
  noecho();
  nonl();
  // Keys are read as bytes and decoded here, the same way on every terminal.
  keypad(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  // The keys are ours to read: curses need not look for typed-ahead ones at every update.
  typeahead(-1);
  curs_set(0);
  if (has_colors()) {
    start_color();
    use_default_colors();
    colours_ = true;
    colour_count_ = COLORS;
  }
  columns_ = COLS;
  rows_ = LINES;
  caps_.cup = Capability("cup", "");
  caps_.sgr0 = Padded(Capability("sgr0", "\x1b[m"));
  caps_.bold = Padded(Capability("bold", ""));
  caps_.dim = Padded(Capability("dim", ""));
  caps_.rev = Padded(Capability("rev", ""));
  caps_.smul = Padded(Capability("smul", ""));
  caps_.setaf = Capability("setaf", "");
  caps_.setab = Capability("setab", "");
  caps_.op = Padded(Capability("op", ""));
  caps_.clear = Padded(Capability("clear", "\x1b[H\x1b[2J"));
  caps_.civis = Padded(Capability("civis", ""));
  caps_.cnorm = Padded(Capability("cnorm", ""));
  caps_.last_cell = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
  // The description's no_color_video: bit 1 underline, 2 reverse, 4 dim, 5 bold.
  if (const int ncv = tigetnum("ncv"); ncv > 0) {
    caps_.not_with_colour = static_cast<std::uint16_t>(((ncv & 2) != 0 ? attribute::kUnderline : 0) |
                                                       ((ncv & 4) != 0 ? attribute::kReverse : 0) |
                                                       ((ncv & 16) != 0 ? attribute::kDim : 0) |
                                                       ((ncv & 32) != 0 ? attribute::kBold : 0));
  }
  // What ncurses has set up so far reaches the terminal first, then the mouse request, before
  // the first frame: the first click already reports.
  std::fflush(stdout);
  if (mouse_) {
    WriteNow(kMouseOn, sizeof kMouseOn - 1);
    struct sigaction suspend {};
    suspend.sa_handler = OnSuspend;
    sigemptyset(&suspend.sa_mask);
    suspend.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &suspend, &suspend_before);
  }
}

Screen::~Screen() {
  if (input_ >= 0) close(input_);
  if (screen_ == nullptr) return;
  if (mouse_) {
    sigaction(SIGTSTP, &suspend_before, nullptr);
    WriteNow(kMouseOff, sizeof kMouseOff - 1);
  }
  // What ncurses believes it must undo is not always what the terminal shows: a ^C makes the
  // terminal drop the output queued, the cursor's "show" among it. So the cursor is shown,
  // the attributes reset and the alternate screen left, whatever ncurses sends.
  const std::string restore =
      Capability("sgr0", "\x1b[0m") + Capability("cnorm", "\x1b[?25h") + Capability("rmcup", "");
  endwin();
  std::fflush(stdout);
  WriteNow(restore.data(), restore.size());
  delscreen(screen_);
}

int Screen::Columns() const { return COLS; }
int Screen::Rows() const { return LINES; }

// A colour as the terminal can show it: the exact one where the terminal takes any (direct
// colour), the nearest of the 256 where it has those, and of the eight where there are no
// more. The terminal's palette is left as the user set it.
int Screen::ColourIndex(Colour nearest, std::int32_t exact) {
  if (exact < 0 || colour_count_ < 256) return CursesColour(nearest);
  if (colour_count_ >= 0x1000000) return DirectColour(exact);
  return Nearest256(exact);
}

const Screen::Style& Screen::StyleOf(const Cell& cell) {
  // The exact colours are 24 bits or -1 each, the nearest of the eight 4 bits each, then the
  // four attributes.
  const auto exact = [](std::int32_t bgr) {
    return static_cast<std::uint64_t>(bgr < 0 ? 0x1000000 : bgr & 0xFFFFFF);
  };
  const std::uint64_t key = exact(cell.fg_exact) | exact(cell.bg_exact) << 25 |
                            static_cast<std::uint64_t>(cell.fg) << 50 |
                            static_cast<std::uint64_t>(cell.bg) << 54 |
                            static_cast<std::uint64_t>(cell.attributes & 0xF) << 58;
  if (const auto found = styles_.find(key); found != styles_.end()) return found->second;
  int f = -1;
  int b = -1;
  if (colours_) {
    // Eight colours only: a foreground that came out as its background is made readable.
    const Colour fg = colour_count_ < 256 ? ReadableOn(cell.fg, cell.bg) : cell.fg;
    f = ColourIndex(fg, colour_count_ < 256 ? -1 : cell.fg_exact);
    b = ColourIndex(cell.bg, colour_count_ < 256 ? -1 : cell.bg_exact);
  }
  // What the terminal cannot show together with colours (the Linux console's underline) is
  // left out where the cell has colours of its own, as curses does.
  std::uint16_t attributes = cell.attributes;
  if (f >= 0 || b >= 0) attributes &= static_cast<std::uint16_t>(~caps_.not_with_colour);
  Style style;
  style.attributes = attributes;
  if (colours_) {
    if (f < 0 || b < 0) style.colours += caps_.op;
    if (f >= 0) AddWith(style.colours, caps_.setaf, f);
    if (b >= 0) AddWith(style.colours, caps_.setab, b);
  }
  style.whole = caps_.sgr0;
  if ((attributes & attribute::kBold) != 0) style.whole += caps_.bold;
  if ((attributes & attribute::kDim) != 0) style.whole += caps_.dim;
  if ((attributes & attribute::kReverse) != 0) style.whole += caps_.rev;
  if ((attributes & attribute::kUnderline) != 0) style.whole += caps_.smul;
  style.whole += style.colours;
  return styles_.emplace(key, std::move(style)).first->second;
}

std::string Screen::Encoded(std::string_view glyph) const {
  if (utf8_) return std::string(glyph);
  // A single-byte locale: Latin-1 characters as themselves where the code page has them,
  // anything else as its nearest ASCII.
  const char* codeset = nl_langinfo(CODESET);
  const bool latin = codeset != nullptr && (std::strstr(codeset, "8859-1") != nullptr ||
                                            std::strstr(codeset, "8859-15") != nullptr);
  const std::string single = FromUtf8(glyph);
  if (latin && single.size() == 1 && static_cast<unsigned char>(single[0]) >= 0xA0 &&
      ToUtf8(single) == glyph) {
    return single;  // Windows-1252 and Latin-1 agree from A0h on
  }
  return std::string(1, AsciiOf(glyph));
}

void Screen::DrawCell(int column, int row, const Cell& cell) {
  if (row != at_row_ || column != at_column_) {
    AddWith(out_, caps_.cup, row, column);
    at_row_ = row;
    at_column_ = column;
  }
  const Style& style = StyleOf(cell);
  if (&style != style_) {
    // The same attributes: the colours alone change.
    out_ += style_ != nullptr && style_->attributes == style.attributes ? style.colours : style.whole;
    style_ = &style;
  }
  if (utf8_) {
    out_.append(cell.glyph.data(), cell.glyph.size());
  } else {
    out_ += Encoded(cell.glyph);
  }
  // Past the last column the terminal's cursor waits to wrap: the next cell is moved to.
  at_column_ = column + 1 < columns_ ? column + 1 : -1;
}

void Screen::Draw(const Grid& grid) {
  // The cells that differ from what the terminal shows, in one write: each with the sequences
  // the terminal's description gives, its cursor moved only where a cell does not follow the
  // one before and its colours set only where they change.
  if (continued.exchange(false)) repaint_ = true;
  const bool whole = repaint_ || grid.Columns() != drawn_.Columns() || grid.Rows() != drawn_.Rows();
  out_.clear();
  style_ = nullptr;
  if (whole) {
    out_ += caps_.sgr0;
    out_ += caps_.clear;
    at_row_ = at_column_ = 0;
  }
  const int width = std::min(grid.Columns(), columns_);
  const int height = std::min(grid.Rows(), rows_);
  const Cell blank{};
  for (int row = 0; row < height && width > 0; ++row) {
    // Most rows of a frame are the last frame's: each is passed over at once.
    if (!whole && std::memcmp(&grid.At(0, row), &drawn_.At(0, row), sizeof(Cell) * static_cast<std::size_t>(width)) == 0) {
      continue;
    }
    for (int column = 0; column < width; ++column) {
      const Cell& cell = grid.At(column, row);
      if (whole ? cell == blank : cell == drawn_.At(column, row)) continue;
      // A terminal that scrolls once its last cell is written keeps that one as it is.
      if (!caps_.last_cell && row == rows_ - 1 && column == columns_ - 1) continue;
      DrawCell(column, row, cell);
    }
    if (!whole) std::memcpy(&drawn_.At(0, row), &grid.At(0, row), sizeof(Cell) * static_cast<std::size_t>(width));
  }
  const bool moved = grid.Cursor() != drawn_.Cursor();
  // A frame like the last one costs nothing.
  if (out_.empty() && !whole && !moved) return;
  if (style_ != nullptr) out_ += caps_.sgr0;
  if (const auto& cursor = grid.Cursor()) {
    AddWith(out_, caps_.cup, cursor->second, cursor->first);
    at_row_ = cursor->second;
    at_column_ = cursor->first;
    if (!cursor_shown_) out_ += caps_.cnorm;
    cursor_shown_ = true;
  } else if (cursor_shown_ || whole) {
    out_ += caps_.civis;
    cursor_shown_ = false;
  }
  WriteNow(out_.data(), out_.size());
  repaint_ = false;
  // What the terminal shows now: the whole grid, or its rows that changed (copied above).
  if (whole) {
    drawn_ = grid;
  } else {
    drawn_.Reuse(drawn_.Columns(), drawn_.Rows());
    if (const auto& cursor = grid.Cursor()) drawn_.SetCursor(cursor->first, cursor->second);
  }
}

void Screen::Redraw() { repaint_ = true; }

void Screen::WakeOnContinue(int fd) { continued_wake.store(fd); }

void Screen::ReadBytes(int wait_ms) {
  const int fd = input_ >= 0 ? input_ : STDIN_FILENO;
  pollfd in{fd, POLLIN, 0};
  if (poll(&in, 1, wait_ms) <= 0) return;
  if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (in.revents & POLLIN) == 0) {
    gone_ = true;
    return;
  }
  unsigned char buffer[256];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    pending_.insert(pending_.end(), buffer, buffer + n);
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    gone_ = true;  // end of input, or EIO once the terminal has hung up
  }
}

std::optional<KeyPress> Screen::ReadKey() {
  // A resize shows in the terminal's size; ncurses learns it here, clamped.
  if (const auto size = TerminalSize(); size && (size->first != columns_ || size->second != rows_)) {
    columns_ = size->first;
    rows_ = size->second;
    resize_term(rows_, columns_);
    return KeyPress{KEY_RESIZE, true, false, {}};
  }
  if (keys_.empty() && !gone_) {
    ReadBytes(0);
    KeyBytes decoded = DecodeBytes(pending_, false, utf8_);
    // Half a sequence: its rest is waited for, then what there is counts.
    if (decoded.keys.empty() && decoded.used < pending_.size() && !gone_) {
      const bool lone_escape = pending_.size() - decoded.used == 1 && pending_.back() == 0x1B;
      ReadBytes(lone_escape ? kLoneEscapeWaitMs : kSequenceWaitMs);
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
