// The terminal itself, on while a Screen lives: curses started in its constructor and ended
// in its destructor, whatever happens between. Only the thread that made it may use it.
#pragma once

#include <optional>

#include "qx/terminal/grid.h"
#include "qx/terminal/keys.h"

namespace qx::terminal {

class Screen {
 public:
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int Columns() const;
  int Rows() const;
  void Draw(const Grid& grid);
  // Draws the whole screen anew on the next Draw, whatever the terminal shows now.
  void Redraw();
  // The next key already typed, without waiting; nullopt when there is none. A resize of the
  // terminal comes as the function key KEY_RESIZE.
  std::optional<KeyPress> ReadKey();

 private:
  int PairOf(Colour fg, Colour bg);
  void SkipSequence(bool control_sequence);
  bool colours_ = false;
};

}  // namespace qx::terminal
