// The whole screen composed without a terminal: windows stacked, the status line and key bar,
// the help overlay, questions within their window and the notice for a terminal too small.
#include "qx/terminal/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "qx/runtime/hot_key.h"
#include "qx/runtime/window.h"
#include "qx/terminal/keys.h"
#include "qx/terminal/render.h"

#include "test_window.h"

namespace {

using namespace qx::terminal;
using namespace qx::terminal::testing;

bool Has(const Grid& grid, const std::string& text) { return grid.Text().find(text) != std::string::npos; }

TEST(Compose, StatusLineAndKeyBarTakeTheLastTwoRows) {
  const qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  Frame frame;
  frame.windows = {&s};
  frame.view.focus = kTree;
  frame.status = "RvJEL.exe terminó con 0";
  const Grid grid = Compose(frame, 80, 24);
  EXPECT_EQ(grid.Line(22), "RvJEL.exe terminó con 0");
  EXPECT_NE(grid.At(79, 22).attributes & attribute::kReverse, 0);
  EXPECT_EQ(grid.Line(23).rfind("Tab Control  Enter Activar  / Buscar  F1 Ayuda  Esc Cerrar  F10 Salir  ←→ Rama", 0), 0u)
      << grid.Line(23);
}

TEST(Compose, TheKeyBarShortensToTheWidthAndFollowsTheFocus) {
  const qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  Frame frame;
  frame.windows = {&s};
  frame.view.focus = kEntry;
  Grid grid = Compose(frame, 40, 24);
  // The way out keeps its room however narrow the bar.
  EXPECT_EQ(grid.Line(23), "Tab Control  Enter Buscar  F10 Salir");
  frame.some_window_hidden = true;
  grid = Compose(frame, 40, 24);
  EXPECT_EQ(grid.Line(23), "F5 Mostrar menú  Tab Control  F10 Salir");
  EXPECT_EQ(KeyBar(frame).front().keys, "F5");
  // With every window hidden nothing takes Tab, Enter or Escape: the bar offers what works.
  frame.windows.clear();
  EXPECT_EQ(Compose(frame, 80, 24).Line(23), "F5 Mostrar menú  F1 Ayuda  F10 Salir");
  frame.windows = {&s};

  // The focused control's own keys come early; a dropped list's Escape closes only the list.
  struct Case { const char* what; std::int32_t focus; bool dropped; const char* bar; };
  const Case cases[] = {
      {"the drop list", kDrop, false, "Tab Control  Enter Activar  F4 Desplegar  F10 Salir"},
      {"the dropped list", kDrop, true, "Enter Elegir  ↑↓ Mover  F10 Salir"},
      {"the check box", kCheck, false, "Tab Control  Enter Activar  F10 Salir"},
  };
  frame.some_window_hidden = false;
  for (const Case& c : cases) {
    frame.view.focus = c.focus;
    frame.view.dropped = c.dropped;
    grid = Compose(frame, 52, 24);
    EXPECT_EQ(grid.Line(23), c.bar) << c.what;
    const std::vector<BarKey> bar = KeyBar(frame);
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](const BarKey& k) { return k.keys == "F10"; })) << c.what;
  }

  // A window without a search entry (a procedure's) offers no "/"; Escape closes the window
  // on top, a menu or not, and F10 is the way out.
  qx::runtime::WindowSnapshot plain = s;
  ControlOf(plain, kEntry).hidden = true;
  ControlOf(plain, kTree).tree = false;  // a procedure's window lists its lines flat
  plain.window_id = s.window_id + 1;
  plain.thread = s.thread + 1;
  qx::runtime::WindowSnapshot second_menu = s;
  second_menu.window_id = s.window_id + 2;
  second_menu.thread = s.thread + 2;
  // Opened on the menu's thread, as "Generar Ayuda sobre..." is: it holds the menu, which F6
  // does not bring up.
  qx::runtime::WindowSnapshot searchless = s;
  ControlOf(searchless, kEntry).hidden = true;
  qx::runtime::WindowSnapshot holding = plain;
  holding.thread = s.thread;
  // The menu under it, as F6 brings it up: held, it takes nothing but the way to the window
  // that holds it, the help and the way out.
  qx::runtime::WindowSnapshot held = s;
  held.held = true;
  frame.view = View{kButton, std::nullopt};
  struct Stack { const char* what; std::vector<const qx::runtime::WindowSnapshot*> windows; const char* bar; };
  const Stack stacks[] = {
      {"a procedure's window", {&s, &plain}, "Tab Control  Enter Pulsar  F1 Ayuda  Esc Cerrar  F10 Salir  F6 Ventana"},
      {"the menu over a procedure's window", {&plain, &s}, "Tab Control  Enter Pulsar  / Buscar  F1 Ayuda  Esc Cerrar  F10 Salir"},
      {"one of two menus", {&s, &second_menu}, "Tab Control  Enter Pulsar  / Buscar  F1 Ayuda  Esc Cerrar  F10 Salir"},
      {"a window holding the menu, which F6 still brings up", {&s, &holding}, "Tab Control  Enter Pulsar  F1 Ayuda  Esc Cerrar  F10 Salir  F6 Ventana"},
      {"the held menu over the window holding it", {&holding, &held}, "F6 Ventana  F1 Ayuda  F10 Salir"},
      {"the last menu without its search entry", {&searchless}, "Tab Control  Enter Pulsar  F1 Ayuda  Esc Cerrar  F10 Salir"},
  };
  for (const Stack& c : stacks) {
    frame.windows = c.windows;
    EXPECT_EQ(Compose(frame, 80, 24).Line(23).rfind(c.bar, 0), 0u) << c.what << "\n" << Compose(frame, 80, 24).Line(23);
  }
  // Nothing after the way out: a held window takes no Escape, Tab, Enter, "/" nor Alt.
  frame.windows = {&holding, &held};
  EXPECT_EQ(KeyBar(frame).back().keys, "F10") << Compose(frame, 80, 24).Line(23);
}

// The bar offers Alt and a control's marked letter only where Alt and the letter reach it.
TEST(Compose, TheKeyBarOffersOnlyTheHotLettersThatWork) {
  struct Case { const char* what; std::int32_t hidden; std::int32_t disabled; bool offered; };
  const Case cases[] = {
      {"shown", 0, 0, true},
      {"its sheet hidden", kSheet, 0, false},
      {"its tab disabled", 0, kTab, false},
      {"itself disabled", 0, kCheck, false},
  };
  for (const Case& c : cases) {
    qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
    ControlOf(s, kCheck).text = "&Marcar";
    if (c.hidden != 0) ControlOf(s, c.hidden).hidden = true;
    if (c.disabled != 0) ControlOf(s, c.disabled).disabled = true;
    Frame frame;
    frame.windows = {&s};
    frame.view.focus = kButton;
    const std::vector<BarKey> bar = KeyBar(frame);
    const bool offered = std::any_of(bar.begin(), bar.end(), [](const BarKey& k) { return k.keys == "Alt+M" && k.does == "Marcar"; });
    EXPECT_EQ(offered, c.offered) << c.what;
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](const BarKey& k) { return k.keys == "Alt+A"; })) << c.what;
  }
}

// One rule for a control's hot letter, wherever it is read: "&x" marks x, "&&" is one "&",
// only the first mark counts. What the text shows, the letter Alt takes and the one the key
// bar offers all come from it (as does the room the runtime gives the text).
TEST(HotKey, TheScreenTheKeysAndTheKeyBarReadTheMarkAlike) {
  struct Case {
    const char* text;
    const char* shown;
    int hot;           // in `shown`, -1 for none
    const char* bar;   // "" for no Alt entry
  };
  const Case cases[] = {
      {"&Aceptar", "Aceptar", 0, "Alt+A Aceptar"},
      {"A && &B", "A & B", 4, "Alt+B A"},
      {"&&&C", "&C", 1, "Alt+C &C"},
      {"A && B", "A & B", -1, ""},
      {"&X&Y", "XY", 0, "Alt+X XY"},
      {"Fin&", "Fin&", -1, ""},
      {"", "", -1, ""},
  };
  for (const Case& c : cases) {
    const qx::runtime::HotKeyText read = qx::runtime::StripHotKey(c.text);
    EXPECT_EQ(read.text, c.shown) << c.text;
    EXPECT_EQ(read.hot, c.hot) << c.text;
    EXPECT_EQ(qx::runtime::ShownLength(c.text), std::string_view(c.shown).size()) << c.text;

    qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
    ControlOf(s, kButton).text = c.text;
    EXPECT_TRUE(Has(Render(s, 32, 17), std::string("[") + c.shown + "]")) << c.text;
    Frame frame;
    frame.windows = {&s};
    frame.view.focus = kTree;
    std::string offered;
    for (const BarKey& k : KeyBar(frame)) {
      if (k.keys.rfind("Alt+", 0) == 0) offered = k.keys + " " + k.does;
    }
    EXPECT_EQ(offered, c.bar) << c.text;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      KeyPress alt;
      alt.code = letter;
      alt.alt = true;
      const Decoded d = DecodeKey(alt, s, frame.view);
      const bool pressed = d.handled && !d.inputs.empty() && d.inputs[0].control == kButton;
      const bool marked = c.hot >= 0 && (c.shown[c.hot] | 0x20) == letter;
      EXPECT_EQ(pressed, marked) << c.text << " Alt+" << letter;
    }
  }
}

TEST(Compose, ATerminalTooSmallShowsTheSizeNeededInsteadOfTheWindow) {
  const qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  Frame frame;
  frame.windows = {&s};
  const auto [columns, rows] = NeededSize(s);
  EXPECT_FALSE(Has(Compose(frame, columns, rows), "demasiado pequeño"));
  // At that size the window, sized for the terminal no smaller than the runtime keeps a
  // window, shows whole: its frame closes above the status line.
  qx::runtime::WindowSnapshot sized = s;
  const qx::runtime::Rect wanted = WindowSizeFor(s, columns, rows);
  sized.rect.width = std::max(wanted.width, qx::runtime::kSmallestClientWidth);
  sized.rect.height = std::max(wanted.height, qx::runtime::kSmallestClientHeight);
  frame.windows = {&sized};
  const Grid whole = Compose(frame, columns, rows);
  EXPECT_EQ(whole.Line(rows - kStatusRows - 1).rfind("└", 0), 0u) << whole.Text();
  frame.windows = {&s};
  for (const auto& [c, r] : {std::pair{columns - 1, rows}, std::pair{columns, rows - 1}, std::pair{30, 10}}) {
    const Grid grid = Compose(frame, c, r);
    EXPECT_TRUE(Has(grid, "Terminal demasiado pequeño")) << c << "x" << r << "\n" << grid.Text();
    EXPECT_TRUE(Has(grid, std::to_string(columns) + "x" + std::to_string(rows))) << grid.Text();
    EXPECT_FALSE(Has(grid, "Prueba")) << "the window is not drawn";
  }
  // A question the notice hides takes no key: the notice says so rather than offer Escape.
  EXPECT_TRUE(Has(Compose(frame, 80, 10), "Esc cierra la ventana")) << Compose(frame, 80, 10).Text();
  EXPECT_TRUE(Has(Compose(frame, 80, 10), "F1 muestra la ayuda, F10 sale"));
  // The help opens at any size it fits, over the notice.
  frame.help = true;
  EXPECT_TRUE(Has(Compose(frame, 30, 10), "Ayuda: teclas")) << Compose(frame, 30, 10).Text();
  EXPECT_FALSE(Has(Compose(frame, 30, 10), "Terminal demasiado"));
  frame.help = false;
  const qx::runtime::MessageRequest ask;
  frame.ask = &ask;
  EXPECT_TRUE(Has(Compose(frame, 80, 10), "para ver la pregunta")) << Compose(frame, 80, 10).Text();
  EXPECT_FALSE(Has(Compose(frame, 80, 10), "Esc")) << Compose(frame, 80, 10).Text();
}

TEST(Compose, TheHelpListsEveryKeyAndTheOpenWindows) {
  qx::runtime::WindowSnapshot menu = TestWindow(MixedTree());
  menu.held = true;
  qx::runtime::WindowSnapshot other = TestWindow({});
  other.window_id = 8;
  other.title = "Pudr:LiqCNV";
  other.thread = 5;
  Frame frame;
  frame.windows = {&menu, &other};
  frame.help = true;
  frame.program_keys = {{"F9", "abre otro menú"}};
  frame.hidden_windows = {"Facturacion, hilo 3"};
  const Grid grid = Compose(frame, 100, 60);
  EXPECT_TRUE(Has(grid, "F9")) << grid.Text();
  EXPECT_TRUE(Has(grid, "abre otro menú")) << grid.Text();
  for (const HelpLine& h : HelpKeys()) {
    EXPECT_TRUE(Has(grid, std::string(h.keys))) << h.keys << "\n" << grid.Text();
  }
  for (const char* fallback : {"F11", "F12", "Ctrl+L", "F6"}) {
    EXPECT_TRUE(Has(grid, fallback)) << fallback;
  }
  // Top first, each as its frame names it (two menus: numbered in the order they opened).
  const std::string text = grid.Text();
  const std::size_t top = text.find("  2. Pudr:LiqCNV, hilo 5"), below = text.find("  1. Prueba, hilo 2 (retenida por una ventana que abrió)");
  EXPECT_FALSE(Has(grid, "hilo 5 (retenida")) << text;  // only the held one says so
  EXPECT_NE(top, std::string::npos) << text;
  EXPECT_NE(below, std::string::npos) << text;
  EXPECT_LT(top, below) << text;
  // A hidden one after them, and how to get it back.
  const std::size_t hidden = text.find("  Facturacion, hilo 3 (oculta; F5 la muestra)");
  EXPECT_NE(hidden, std::string::npos) << text;
  EXPECT_LT(below, hidden) << text;
}

// A terminal without UTF-8: frames, branch glyphs, the drop list's arrow and the texts'
// accents all come out as ASCII, the notice for a small terminal too.
// The help's key tables are laid out once for a width and kept (on the thread that draws): a
// frame of another width, with other keys of the program's or other windows open shows what a
// help laid out afresh (on a thread of its own) shows, never the frame before's.
TEST(Compose, TheHelpKeptFromFrameToFrameFollowsTheWidthTheKeysAndTheWindows) {
  const qx::runtime::WindowSnapshot menu = TestWindow(MixedTree());
  qx::runtime::WindowSnapshot other = TestWindow({});
  other.window_id = 8;
  other.title = "Pudr:LiqCNV";
  other.thread = 5;
  constexpr const char* kLong = "abre otro menú sobre el que ya está abierto y lo deja delante de todos";
  struct Case {
    const char* what;
    int columns;
    const char* program_does;
    bool other_open;
    const char* shown;
  };
  const Case cases[] = {
      {"wide", 120, kLong, false, "delante de todos"},
      {"narrow: wrapped anew", 40, kLong, false, "todos"},
      {"the program's keys changed", 120, "cierra todo", false, "cierra todo"},
      {"another window open", 120, "cierra todo", true, "Pudr:LiqCNV, hilo 5"},
      {"wide again", 120, kLong, false, "delante de todos"},
  };
  Frame frame;
  frame.help = true;
  for (const Case& c : cases) {
    frame.program_keys = {{"F9", c.program_does}};
    frame.windows = c.other_open ? std::vector<const qx::runtime::WindowSnapshot*>{&menu, &other}
                                 : std::vector<const qx::runtime::WindowSnapshot*>{&menu};
    // Tall enough for every line.
    const Grid kept = Compose(frame, c.columns, 200);
    Grid fresh(0, 0);
    std::thread([&] { fresh = Compose(frame, c.columns, 200); }).join();
    EXPECT_EQ(kept.Text(), fresh.Text()) << c.what;
    EXPECT_TRUE(Has(kept, c.shown)) << c.what << "\n" << kept.Text();
    EXPECT_EQ(Has(kept, "Pudr:LiqCNV"), c.other_open) << c.what;
  }
}

TEST(Compose, AsciiDrawsEveryCellInAscii) {
  qx::runtime::WindowSnapshot s = TestWindow(MixedTree());
  ControlOf(s, kTree).selected_row = 3;
  ControlOf(s, kTree).revealed_row = 3;  // as a program's selection leaves it
  Reshape(s);
  Frame frame;
  frame.windows = {&s};
  frame.ascii = true;
  frame.status = "RvJEL.exe termin\xC3\xB3 con 0";
  for (const auto& [columns, rows] : {std::pair{60, 30}, std::pair{20, 6}}) {
    const Grid grid = Compose(frame, columns, rows);
    for (int row = 0; row < grid.Rows(); ++row) {
      for (int column = 0; column < grid.Columns(); ++column) {
        const std::string& glyph = grid.At(column, row).glyph;
        ASSERT_TRUE(glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 0x80)
            << columns << "x" << rows << " " << column << "," << row << ": " << glyph << "\n"
            << grid.Text();
      }
    }
  }
  const Grid grid = Compose(frame, 60, 30);
  EXPECT_EQ(grid.Line(0).substr(0, 12), "+- Prueba --");
  EXPECT_TRUE(Has(grid, "|  - Raiz")) << grid.Text();
  EXPECT_TRUE(Has(grid, "RvJEL.exe termino con 0")) << grid.Text();
  EXPECT_TRUE(Has(Compose(frame, 20, 6), "Terminal demasiado")) << Compose(frame, 20, 6).Text();
}

// A help taller than the terminal says which of its lines show and scrolls no further than
// its last.
// "/" in the help finds the next line that holds the text, letters in any case, from the top
// again after the last.
TEST(Compose, TheHelpFindsALineByItsText) {
  const qx::runtime::WindowSnapshot menu = TestWindow(MixedTree());
  Frame frame;
  frame.windows = {&menu};
  frame.help = true;
  const std::optional<int> first = HelpFind(frame, 80, "ctrl+l", 0);
  ASSERT_TRUE(first.has_value());
  struct Case { const char* text; int from; std::optional<int> line; };
  const Case cases[] = {
      {"CTRL+L", 0, first},
      {"Ctrl+L", *first, first},
      {"Ctrl+L", *first + 1, first},  // round past the last line
      {"Tab, Mayús+Tab", 5, 0},
      {"xyzzy", 0, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpFind(frame, 80, c.text, c.from), c.line) << c.text << " " << c.from;
  frame.help_search = "Ctrl";
  EXPECT_TRUE(Has(Compose(frame, 80, 24), "Buscar en la ayuda: Ctrl_")) << Compose(frame, 80, 24).Text();
}

TEST(Compose, TheHelpScrollsWhenTallerThanTheTerminal) {
  const qx::runtime::WindowSnapshot menu = TestWindow(MixedTree());
  Frame frame;
  frame.windows = {&menu};
  frame.help = true;
  frame.program_keys = {{"F10", "cierra todas las ventanas y sale"}};
  const int limit = HelpScrollLimit(frame, 80, 20);
  ASSERT_GT(limit, 0);
  Grid grid = Compose(frame, 80, 20);
  EXPECT_TRUE(Has(grid, "1-16 de " + std::to_string(limit + 16))) << grid.Text();
  EXPECT_EQ(grid.Line(19), "Esc Cerrar la ayuda  F10 Salir  ↑↓ RePág AvPág Desplazar");
  EXPECT_EQ(Compose(frame, 80, 200).Line(199), "Esc Cerrar la ayuda  F10 Salir") << "all of it fits: nothing to scroll";
  EXPECT_FALSE(Has(grid, "cierra todas las ventanas")) << grid.Text();
  frame.help_scroll = limit + 50;
  grid = Compose(frame, 80, 20);
  EXPECT_TRUE(Has(grid, "Controles de la ventana")) << grid.Text();
  EXPECT_TRUE(Has(grid, std::string(HelpControls().back().keys))) << "the last line shows\n" << grid.Text();
  EXPECT_EQ(HelpScrollLimit(frame, 80, 200), 0) << "all of it fits";
}

TEST(Compose, WindowsStackNewestOnTopAndAQuestionStaysWithinItsWindow) {
  const qx::runtime::WindowSnapshot menu = TestWindow(MixedTree());
  qx::runtime::WindowSnapshot fixed = TestWindow({});
  fixed.window_id = 8;
  fixed.title = "Encima";
  fixed.rect = {0, 0, 80, 40};
  static const qx::runtime::WindowDefinition kFixed{.name = "F", .label = "F", .x = {}, .y = {},
                                                    .width = 80, .height = 40, .title = "",
                                                    .font = {}, .icon = "", .resizable = false,
                                                    .controls = {}};
  fixed.definition = &kFixed;
  fixed.controls.clear();
  Frame frame;
  frame.windows = {&menu, &fixed};
  Grid grid = Compose(frame, 60, 30);
  EXPECT_TRUE(Has(grid, "─ Prueba ─")) << "the window below still shows";
  EXPECT_TRUE(Has(grid, "─ Encima ─")) << grid.Text();
  EXPECT_TRUE(Has(grid, "Tab Control")) << grid.Text();

  // Two menus are numbered in their frames in the order they opened; one alone is not, nor a
  // window that is no menu.
  qx::runtime::WindowSnapshot second = menu;
  second.window_id = menu.window_id + 10;
  frame.windows = {&second, &menu, &fixed};
  grid = Compose(frame, 60, 30);
  EXPECT_TRUE(Has(grid, "─ 1. Prueba ─") && Has(grid, "─ Encima ─")) << grid.Text();
  frame.windows = {&menu, &second};
  EXPECT_TRUE(Has(Compose(frame, 60, 30), "─ 2. Prueba ─")) << Compose(frame, 60, 30).Text();

  frame.windows = {&menu};
  qx::runtime::MessageRequest ask;
  ask.caption = "Search results";
  ask.text = "'una b\xFAsqueda bastante larga' not found.\r\n\r\nContinue search from beginning?";
  ask.buttons = qx::runtime::button::kYes | qx::runtime::button::kNo;
  frame.ask = &ask;
  frame.chosen = qx::runtime::button::kYes;
  grid = Compose(frame, 60, 30);
  // The box wraps its text to the window's width (32 cells) and stays within it.
  const std::string text = grid.Text();
  EXPECT_TRUE(Has(grid, "Continue search from")) << text;
  EXPECT_TRUE(Has(grid, "[Sí] [No]")) << text;
  for (int row = 0; row < 28; ++row) {
    EXPECT_EQ(grid.At(40, row).glyph, " ") << "row " << row << " outside the window\n" << text;
  }
}

}  // namespace
