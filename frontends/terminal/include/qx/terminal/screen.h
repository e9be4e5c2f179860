// The terminal itself, on while a Screen lives: curses started in its constructor and ended
// in its destructor, whatever happens between. Only the thread that made it may use it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qx/terminal/grid.h"
#include "qx/terminal/keys.h"

// ncurses' screen, named here without its header.
struct screen;

namespace qx::terminal {

// Why this process's terminal cannot show windows, before anything is loaded: standard input
// or output not a terminal, TERM unset, "dumb" or unknown to the terminal database. Nullopt
// when it can.
std::optional<std::string> TerminalProblem();

// The largest terminal drawn: a larger one is drawn in its first rows and columns. ncurses
// holds no size from 32,768 on, and it and the front end keep every cell several times over:
// a terminal of 1,000 x 1,000 already costs some 100 MB.
inline constexpr int kLargestColumns = 1000;
inline constexpr int kLargestRows = 1000;
// A terminal's size in columns and rows as the front end uses it: from 1 to the largest.
std::pair<int, int> ClampedSize(long across, long down);

class Screen {
 public:
  // `mouse`: the terminal reports clicks and the wheel; Shift still selects its text.
  // When the terminal cannot be started, nothing is drawn and Failed() says so.
  explicit Screen(bool mouse = false);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int Columns() const;
  int Rows() const;
  // Draws the cells that differ from the grid drawn last (every one after a change of size),
  // in one write.
  void Draw(const Grid& grid);
  // Draws the whole screen anew on the next Draw, whatever the terminal shows now.
  void Redraw();
  // The next key already typed; nullopt when there is none. Waits only for the rest of a key
  // sequence begun. A resize of the terminal comes as the function key KEY_RESIZE.
  std::optional<KeyPress> ReadKey();
  // The terminal went away: its input ended or failed.
  bool Gone() const { return gone_; }
  // ncurses could not start on the terminal (newterm failed).
  bool Failed() const { return screen_ == nullptr; }
  bool Utf8() const { return utf8_; }
  // How many colours the terminal shows; 0 for none (vt100).
  int Colours() const { return colours_ ? colour_count_ : 0; }
  // Keys decoded and not yet taken: the next ReadKey returns one without reading.
  bool HasKeys() const { return !keys_.empty(); }
  // A byte is written to `fd` when the program continues after Ctrl+Z, so that whoever waits
  // on it draws the screen again; -1 for none.
  static void WakeOnContinue(int fd);

 private:
  // The sequences that set a cell's attributes and colours, made once for each a cell has
  // had: a palette does not change while the terminal is on.
  struct Style {
    std::string whole;    // attributes reset, then the cell's, then its colours
    std::string colours;  // its colours alone, from any others
    std::uint16_t attributes = 0;  // as drawn: those the terminal cannot show with colours left out
  };
  const Style& StyleOf(const Cell& cell);
  int ColourIndex(Colour nearest, std::int32_t exact);
  void DrawCell(int column, int row, const Cell& cell);
  // Takes whatever bytes the terminal has sent, waiting up to `wait_ms` for the first.
  void ReadBytes(int wait_ms);
  std::string Encoded(std::string_view glyph) const;

  ::screen* screen_ = nullptr;
  bool colours_ = false;
  int colour_count_ = 0;
  // The terminal's own sequences, from its description.
  struct Capabilities {
    std::string cup, sgr0, bold, dim, rev, smul, setaf, setab, op, clear, civis, cnorm;
    bool last_cell = true;  // its last cell can be written without the screen scrolling
    std::uint16_t not_with_colour = 0;  // the attributes it cannot show with colours
  } caps_;
  std::unordered_map<std::uint64_t, Style> styles_;  // by a cell's colours and attributes
  std::string out_;  // a frame's bytes, its room kept
  int at_row_ = -1;  // where the terminal's cursor is as drawn; -1: not known
  int at_column_ = -1;
  const Style* style_ = nullptr;  // the style the terminal has, in styles_; none known
  bool cursor_shown_ = false;
  Grid drawn_{0, 0};  // what the terminal shows, as drawn last
  bool repaint_ = false;  // Redraw asked for the whole screen on the next Draw
  bool utf8_ = true;
  bool mouse_ = false;
  bool gone_ = false;
  int input_ = -1;  // the terminal, read without waiting; -1: standard input itself
  int columns_ = 0;
  int rows_ = 0;
  std::vector<unsigned char> pending_;
  std::deque<KeyPress> keys_;
};

}  // namespace qx::terminal
