// The whole terminal at one moment: the stack of open windows, the status line, the key bar,
// the help overlay, a message box and the notice for a terminal too small. Pure: everything it
// draws comes in through a Frame, so tests compose screens without a terminal.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/presenter.h"
#include "qx/runtime/snapshot.h"
#include "qx/terminal/grid.h"
#include "qx/terminal/render.h"

namespace qx::terminal {

// The rows under the windows: the status line, then the key bar.
inline constexpr int kStatusRows = 2;

// One line of the help: a key (or keys) and what it does.
struct HelpLine {
  std::string_view keys;
  std::string_view does;
};
// Every key the terminal knows, with the fallbacks for keys that terminals or desktops take
// for themselves. The README's key table is this text.
const std::vector<HelpLine>& HelpKeys();
// What each control of the menu window does, for the help's last part.
const std::vector<HelpLine>& HelpControls();
// The terminal's keys and then `program_keys` as a Markdown table, then the controls as
// another, for the README.
std::string KeyTable(const std::vector<HelpLine>& program_keys);

struct Frame {
  // Open windows, bottom to top; the last one has the keys. Hidden windows are left out.
  // Borrowed: whoever makes the frame holds these snapshots for as long as it uses it.
  std::vector<const runtime::WindowSnapshot*> windows;
  View view;                     // the top window's
  // The terminal's view of the windows below the top one, by window: their lists' scrolls.
  std::map<std::int32_t, View> views;
  std::string status;            // UTF-8: what was last started or ended, or the program's note
  bool some_window_hidden = false;  // F5 can bring a hidden menu back
  // The hidden windows as the help lists them (UTF-8: title and thread), in the order they
  // opened: a person who hid a menu finds it there.
  std::vector<std::string> hidden_windows;
  const runtime::MessageRequest* ask = nullptr;  // the box shown over its window
  std::int32_t chosen = 0;       // the box's chosen button
  bool help = false;
  int help_scroll = 0;  // the help's lines scrolled past, when they do not all fit
  // What is typed after "/" in the help, while it is typed; nullopt when nothing is.
  std::optional<std::string> help_search;
  std::vector<HelpLine> program_keys;  // the program's own keys, listed after the terminal's
  RenderOptions options;
  bool ascii = false;  // frames, glyphs and text in ASCII only
};

// The size the top window is given in dialog units, for a terminal of that many cells: as
// tall as the terminal less the frame and the bars, as wide as the terminal up to what the
// window can use.
runtime::Rect WindowSizeFor(const runtime::WindowSnapshot& window, int columns, int rows);
// The client size a resizable window is posted for that terminal: WindowSizeFor, no smaller
// than the runtime lets a window be.
runtime::Rect ClientSizeFor(const runtime::WindowSnapshot& window, int columns, int rows);
// A resizable window drawn at the size that terminal gives it before its thread has taken the
// resize (it waits in a question): its lists keep their distance to the right and bottom
// edges, as the menu lays its tree out when it takes the size.
runtime::WindowSnapshot SizedFor(const runtime::WindowSnapshot& window, int columns, int rows);
// The terminal size a window needs: below it the notice is shown instead. 0, 0 for none.
std::pair<int, int> NeededSize(const runtime::WindowSnapshot& window);
// Whether a terminal of that many cells shows the window rather than the notice.
bool Fits(const runtime::WindowSnapshot& window, int columns, int rows);

// Where Compose puts a window on a terminal of that many cells, its frame included.
CellRect WindowArea(const runtime::WindowSnapshot& window, int columns, int rows);

Grid Compose(const Frame& frame, int columns, int rows);
// The key bar's entries for the frame, most wanted first; Compose shows as many as fit.
struct BarKey {
  std::string keys;  // UTF-8
  std::string does;
};
// The grids a terminal draws into frame after frame, and the texts made for them, kept so
// that a frame like the one before allocates nothing.
struct Canvas {
  Grid screen{0, 0};
  Grid window{0, 0};  // each window, before it goes onto the screen
  View view;          // each window's, as it is rendered
  std::vector<BarKey> bar;
  std::string tip;
};
// Compose into `canvas.screen`, which it returns.
const Grid& Compose(const Frame& frame, int columns, int rows, Canvas& canvas);
// The first of the help's lines, from `from` on (and then from the top), that holds `text`
// (UTF-8, letters in any case), as scrolled to: nullopt for none.
std::optional<int> HelpFind(const Frame& frame, int columns, std::string_view text, int from);
// How many of the help's lines a terminal of that size scrolls past to show its last.
int HelpScrollLimit(const Frame& frame, int columns, int rows);

std::vector<BarKey> KeyBar(const Frame& frame);
// The same into `into`, whose entries' room is kept.
void KeyBar(const Frame& frame, std::vector<BarKey>& into);

}  // namespace qx::terminal
