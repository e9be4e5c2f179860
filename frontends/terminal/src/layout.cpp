#include "qx/terminal/layout.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "qx/cp1252.h"
#include "qx/front_end/focus.h"
#include "qx/runtime/hot_key.h"
#include "qx/runtime/window.h"
#include "qx/terminal/keys.h"
#include "qx/terminal/window_stack.h"
#include "qx/utf8.h"

namespace qx::terminal {
namespace {

// The window's frame: one cell on each side.
constexpr int kFrame = 2;
// The tree list keeps at least this many rows below the controls above it.
constexpr int kLeastTreeRows = 4;
// The widest a window grows, in cells: wider only spreads the same controls thinner.
constexpr int kWidestWindow = 100;

// Cells of UTF-8 text: one per character.
int CellCount(std::string_view utf8) {
  int n = 0;
  for (const char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// UTF-8 text from `column`, one character a cell, cut at `width` cells; control characters
// show as spaces.
void PutUtf8(Grid& grid, int column, int row, std::string_view utf8, std::uint8_t attributes,
             int width) {
  int cell = 0;
  for (std::size_t i = 0; i < utf8.size() && cell < width;) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    const int c = column + cell;
    if (grid.Contains(c, row)) {
      const bool control = static_cast<unsigned char>(utf8[i]) < 0x20;
      grid.At(c, row) = Cell{control ? std::string_view(" ") : utf8.substr(i, n), Colour::kDefault,
                             Colour::kDefault, attributes};
    }
    i += n;
    ++cell;
  }
}

void FillRow(Grid& grid, int row, int from, int to, std::uint8_t attributes) {
  for (int c = std::max(from, 0); c < to && c < grid.Columns(); ++c) {
    if (grid.Contains(c, row)) grid.At(c, row) = Cell{" ", Colour::kDefault, Colour::kDefault, attributes};
  }
}

void Blit(Grid& to, const Grid& from, int column, int row, int columns, int rows) {
  // Each row's run of cells that lands inside `to`, copied as one.
  const int first = std::max(0, -column);
  const int last = std::min({columns, from.Columns(), to.Columns() - column});
  for (int r = 0; r < rows && r < from.Rows(); ++r) {
    if (first >= last || row + r < 0 || row + r >= to.Rows()) continue;
    const Cell* source = &from.At(first, r);
    std::copy(source, source + (last - first), &to.At(column + first, row + r));
  }
  if (const auto& cursor = from.Cursor()) to.SetCursor(column + cursor->first, row + cursor->second);
}

// Where a window goes on the screen: a resizable one at the top left, filling it; one of a
// fixed size centred over the windows below it.
CellRect Placement(const runtime::WindowSnapshot& w, int columns, int rows) {
  const CellRect size = CellsOf({0, 0, w.rect.width, w.rect.height});
  const int width = std::min(size.columns + kFrame, columns);
  const int height = std::min(size.rows + kFrame, rows);
  if (w.definition != nullptr && w.definition->resizable) return {0, 0, width, height};
  return {std::max((columns - width) / 2, 0), std::max((rows - height) / 3, 0), width, height};
}

// UTF-8 lines centred on the grid, each wrapped to its width; the first in bold.
void DrawCentredLines(Grid& grid, const std::vector<std::string>& text) {
  std::vector<std::pair<std::string, bool>> lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (const std::string& part : WrapLines(FromUtf8(text[i]), grid.Columns())) {
      lines.emplace_back(ToUtf8(part), i == 0);
    }
  }
  const int top = std::max((grid.Rows() - static_cast<int>(lines.size())) / 2, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = CellCount(lines[i].first);
    PutUtf8(grid, std::max((grid.Columns() - width) / 2, 0), top + static_cast<int>(i),
            lines[i].first, lines[i].second ? attribute::kBold : attribute::kNone, grid.Columns());
  }
}

// Menus look alike: with more than one shown, each is numbered in its frame, in the order
// they opened (0 for a window that is no menu, or the only one). A menu is told by its tree.
int MenuNumber(const std::vector<const runtime::WindowSnapshot*>& windows, std::int32_t window_id) {
  int menus = 0, before = 0;
  bool menu = false;
  for (const runtime::WindowSnapshot* w : windows) {
    if (std::none_of(w->controls.begin(), w->controls.end(), [](const runtime::ControlSnapshot& c) { return c.tree; })) {
      continue;
    }
    ++menus;
    before += w->window_id < window_id ? 1 : 0;
    menu = menu || w->window_id == window_id;
  }
  return menus > 1 && menu ? before + 1 : 0;
}

// A window as its frame names it: "2. Facturacion", "Liquidación (PUDR:LIQCNV)" (UTF-8).
std::string FrameTitle(const runtime::WindowSnapshot& w, int number) {
  return (number > 0 ? std::to_string(number) + ". " : "") + ToUtf8(w.title.empty() ? w.label : w.title);
}

// A key table's lines for a terminal that many columns wide: keys in a column of their own,
// wrapped; keys too long for it get a line of their own.
void AddTable(std::vector<std::string>& lines, const std::vector<HelpLine>& table, int columns) {
  const int inner = std::max(columns - 4, 1);
  const int key_width = std::clamp(inner / 3, 4, 30);
  const std::string indent(static_cast<std::size_t>(key_width + 2), ' ');
  for (const HelpLine& h : table) {
    const std::string keys(h.keys);
    const bool own_line = CellCount(keys) > key_width;
    // Keys too many for their column get lines of their own, as many as they need.
    if (own_line) {
      for (const std::string& part : WrapLines(FromUtf8(keys), inner)) lines.push_back(ToUtf8(part));
    }
    const std::vector<std::string> wrapped = WrapLines(FromUtf8(h.does), std::max(inner - key_width - 2, 8));
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
      const bool first = i == 0 && !own_line;
      const std::string lead =
          first ? keys + std::string(static_cast<std::size_t>(key_width + 2 - CellCount(keys)), ' ') : indent;
      lines.push_back(lead + ToUtf8(wrapped[i]));
    }
  }
}

// The key tables' lines, laid out again only when the width or the program's keys change: the
// help is drawn again at every key that scrolls it or searches it.
struct HelpTables {
  int columns = -1;
  std::vector<std::pair<std::string, std::string>> program_keys;
  std::vector<std::string> keys;      // the terminal's and the program's
  std::vector<std::string> controls;  // the menu window's controls
};
const HelpTables& TablesFor(const Frame& frame, int columns) {
  thread_local HelpTables made;
  const bool same = made.columns == columns &&
                    std::equal(made.program_keys.begin(), made.program_keys.end(), frame.program_keys.begin(),
                               frame.program_keys.end(), [](const auto& kept, const HelpLine& h) {
                                 return kept.first == h.keys && kept.second == h.does;
                               });
  if (same) return made;
  made.columns = columns;
  made.program_keys.clear();
  for (const HelpLine& h : frame.program_keys) made.program_keys.emplace_back(h.keys, h.does);
  made.keys.clear();
  AddTable(made.keys, HelpKeys(), columns);
  AddTable(made.keys, frame.program_keys, columns);
  made.controls.clear();
  AddTable(made.controls, HelpControls(), columns);
  return made;
}

// The help's lines for a terminal that many columns wide, wrapped.
std::vector<std::string> HelpLines(const Frame& frame, int columns) {
  const HelpTables& tables = TablesFor(frame, columns);
  std::vector<std::string> lines = tables.keys;
  if (!frame.windows.empty() || !frame.hidden_windows.empty()) {
    lines.emplace_back();
    // Each as its frame names it, so that the list and the screen agree; the hidden last.
    lines.emplace_back("Ventanas abiertas, la de encima primero (F6 pasa a la siguiente):");
    for (std::size_t i = frame.windows.size(); i-- > 0;) {
      const runtime::WindowSnapshot& w = *frame.windows[i];
      lines.push_back("  " + FrameTitle(w, MenuNumber(frame.windows, w.window_id)) + ", hilo " +
                      std::to_string(w.thread) + (w.held ? " (retenida por una ventana que abrió)" : ""));
    }
    for (const std::string& hidden : frame.hidden_windows) lines.push_back("  " + hidden + " (oculta; F5 la muestra)");
  }
  lines.emplace_back();
  lines.emplace_back("Controles de la ventana del menú:");
  lines.insert(lines.end(), tables.controls.begin(), tables.controls.end());
  return lines;
}

// The help's lines that fit under its title, and how far it can scroll.
int HelpShown(int lines, int rows) { return std::max(std::min(lines + 2, rows) - 2, 0); }

void DrawHelp(Grid& grid, const Frame& frame, int rows) {
  const std::vector<std::string>& lines = HelpLines(frame, grid.Columns());
  const int inner = std::max(grid.Columns() - 4, 1);
  const int height = std::min(static_cast<int>(lines.size()) + 2, rows);
  const CellRect box{0, 0, grid.Columns(), height};
  for (int r = 0; r < box.rows; ++r) FillRow(grid, r, 0, box.columns, attribute::kNone);
  const int total = static_cast<int>(lines.size());
  const int shown = HelpShown(total, rows);
  const int first = std::clamp(frame.help_scroll, 0, std::max(total - shown, 0));
  // The longest title that fits, never one cut in the middle of a word.
  const std::string where = shown < total ? "  " + std::to_string(first + 1) + "-" + std::to_string(first + shown) +
                                                " de " + std::to_string(total)
                                          : "";
  const std::string titles[] = {
      "Ayuda: teclas (Esc, q, F1 o ? la cierran; / busca)" + where +
          (where.empty() ? "" : ", Arriba, Abajo, Espacio y b desplazan"),
      "Ayuda: teclas (Esc, q, F1 o ? la cierran; / busca)" + where,
      "Ayuda: teclas (Esc la cierra)" + where,
      "Ayuda: teclas" + where,
  };
  std::string title = titles[std::size(titles) - 1];
  for (const std::string& t : titles) {
    if (CellCount(t) <= grid.Columns() - 2) {
      title = t;
      break;
    }
  }
  if (frame.help_search) title = "Buscar en la ayuda: " + *frame.help_search + "_  (Enter busca, Esc deja)";
  PutUtf8(grid, 1, 0, title, attribute::kBold | attribute::kUnderline, grid.Columns() - 2);
  for (int i = 0; i < shown && first + i < total; ++i) {
    PutUtf8(grid, 2, i + 1, lines[static_cast<std::size_t>(first + i)], attribute::kNone, inner);
  }
}

}  // namespace

const std::vector<HelpLine>& HelpKeys() {
  static const std::vector<HelpLine> kKeys = {
      {"Tab, Mayús+Tab", "pasa al control siguiente o al anterior, en el orden de la ventana"},
      {"Arriba, Abajo, RePág, AvPág, Inicio, Fin", "se mueven por el árbol y por la lista desplegada"},
      {"Derecha", "en el árbol: abre la rama cerrada, o va a la primera opción de la abierta"},
      {"Izquierda", "en el árbol: cierra la rama abierta, o va a la rama que contiene la opción"},
      {"+  -  *", "en el árbol: abre la rama, la cierra, abre todas las ramas que contiene"},
      {"Enter", "activa la opción del árbol, pulsa el botón, busca el texto del campo Buscar"},
      {"Espacio", "pulsa el botón, marca o desmarca Exactamente"},
      {"/ o una letra", "fuera del campo Buscar y de la lista desplegada: empieza una búsqueda "
                        "nueva en el campo Buscar"},
      {"una letra", "en la lista desplegada: elige la siguiente opción que empieza por ella (la misma "
                    "letra otra vez, la siguiente; tras la última vuelve a la primera)"},
      {"Izquierda, Derecha, Inicio, Fin, Retroceso, Supr, Ctrl+U",
       "editan el campo Buscar; al entrar con Tab su texto queda seleccionado y lo escrito lo reemplaza"},
      {"F4, Alt+Abajo", "despliega la lista de opciones; Enter elige, Esc la cierra"},
      {"Alt+letra", "pulsa el botón de esa letra: Alt+D Definidos por Usuario, Alt+E Expandir Todo"},
      {"Alt+F11 (o F11)", "la herramienta de seguridad del procedimiento"},
      {"Alt+F12 (o F12)", "define la seguridad del procedimiento, tras preguntar"},
      {"F6, Mayús+F6", "pasa a la ventana abierta siguiente o a la anterior"},
      {"F1, ?", "esta ayuda (? fuera del campo Buscar)"},
      {"Ctrl+L", "vuelve a dibujar toda la pantalla"},
      {"Esc, Alt+F4", "cierra lo que está encima (la ayuda, la lista desplegada, la pregunta, la "
                      "ventana) y nada más; el programa termina al cerrarse su última ventana"},
      {"Ctrl+C", "sale del programa"},
      {"Ratón", "clic: foco y selección; clic en el campo Buscar: el cursor va ahí; clic en + o -: "
                "abre o cierra; doble clic: activa; rueda: desplaza; clic en el botón de una pregunta: responde; con Mayús el "
                "terminal selecciona texto"},
  };
  return kKeys;
}

const std::vector<HelpLine>& HelpControls() {
  static const std::vector<HelpLine> kControls = {
      {"Buscar", "el texto que se busca; Enter selecciona en el árbol la siguiente opción que lo "
                 "contiene, o pregunta si buscar desde el principio"},
      {"Exactamente", "marcada, la búsqueda quiere el texto entero (sin distinguir mayúsculas), y "
                      "elegir en la lista desplegada también activa la opción"},
      {"Lista desplegada", "todas las opciones en orden; la elegida se muestra en el árbol, "
                           "con todas sus ramas abiertas"},
      {"Contraer Todo, Expandir Todo", "cierran o abren todas las ramas del árbol"},
      {"[^]", "oculta el menú (F5 lo muestra)"},
      {"Definidos por Usuario", "abre lo definido por el usuario (Qxhnt:BrwBat), en un hilo propio"},
      {"Árbol", "las opciones del módulo; Enter o doble clic activa la opción seleccionada"},
  };
  return kControls;
}

std::string KeyTable(const std::vector<HelpLine>& program_keys) {
  std::string table = "| tecla | qué hace |\n|---|---|\n";
  const auto add = [&table](const HelpLine& h) {
    table += "| " + std::string(h.keys) + " | " + std::string(h.does) + " |\n";
  };
  for (const HelpLine& h : HelpKeys()) add(h);
  for (const HelpLine& h : program_keys) add(h);
  table += "\n| control | qué hace |\n|---|---|\n";
  for (const HelpLine& h : HelpControls()) add(h);
  return table;
}

std::optional<int> HelpFind(const Frame& frame, int columns, std::string_view text, int from) {
  if (text.empty()) return std::nullopt;
  const std::vector<std::string>& lines = HelpLines(frame, columns);
  const std::string wanted = cp1252::Upper(FromUtf8(text));
  const int total = static_cast<int>(lines.size());
  for (int i = 0; i < total; ++i) {
    const int at = (std::max(from, 0) + i) % total;
    if (cp1252::Upper(FromUtf8(lines[static_cast<std::size_t>(at)])).find(wanted) != std::string::npos) return at;
  }
  return std::nullopt;
}

int HelpScrollLimit(const Frame& frame, int columns, int rows) {
  const int total = static_cast<int>(HelpLines(frame, columns).size());
  return std::max(total - HelpShown(total, std::max(rows - kStatusRows, 0)), 0);
}

runtime::Rect WindowSizeFor(const runtime::WindowSnapshot& window, int columns, int rows) {
  const int defined = window.definition != nullptr ? CellsOf({0, 0, window.definition->width, 0}).columns : 0;
  // As wide as the terminal allows, up to what the window can use: never narrower than its
  // definition, never wider than a line is comfortable to read.
  const int wanted = std::max(defined, kWidestWindow);
  const int width = std::max(std::min(columns - kFrame, wanted), 1);
  const int height = std::max(rows - kFrame - kStatusRows, 1);
  return {0, 0, width * kUnitsPerColumn, height * kUnitsPerRow};
}

runtime::Rect ClientSizeFor(const runtime::WindowSnapshot& window, int columns, int rows) {
  runtime::Rect size = WindowSizeFor(window, columns, rows);
  size.width = std::max(size.width, runtime::kSmallestClientWidth);
  size.height = std::max(size.height, runtime::kSmallestClientHeight);
  return size;
}

runtime::WindowSnapshot SizedFor(const runtime::WindowSnapshot& window, int columns, int rows) {
  runtime::WindowSnapshot sized = window;
  if (window.definition == nullptr || !window.definition->resizable) return sized;
  const runtime::Rect size = ClientSizeFor(window, columns, rows);
  const std::int32_t wider = size.width - window.rect.width;
  const std::int32_t taller = size.height - window.rect.height;
  sized.rect.width = size.width;
  sized.rect.height = size.height;
  for (runtime::ControlSnapshot& c : sized.controls) {
    if (c.kind != runtime::ControlKind::kList) continue;
    c.rect.width = std::max(c.rect.width + wider, 0);
    c.rect.height = std::max(c.rect.height + taller, 0);
  }
  return sized;
}

std::pair<int, int> NeededSize(const runtime::WindowSnapshot& window) {
  if (window.definition == nullptr || !window.definition->resizable) {
    const CellRect size = CellsOf({0, 0, window.rect.width, window.rect.height});
    return {size.columns + kFrame, size.rows + kFrame + kStatusRows};
  }
  // Every control but the resizing list must fit, and the list must keep a few rows.
  int right = 0;
  int bottom = 0;
  for (const runtime::ControlSnapshot& c : window.controls) {
    if (c.kind == runtime::ControlKind::kList || c.kind == runtime::ControlKind::kTab) continue;
    const CellRect r = CellsOf(c.rect);
    right = std::max(right, r.column + r.columns);
    bottom = std::max(bottom, r.row + r.rows);
  }
  return {std::min(right, kWidestWindow) + kFrame, bottom + kLeastTreeRows + kFrame + kStatusRows};
}

bool Fits(const runtime::WindowSnapshot& window, int columns, int rows) {
  const auto [need_columns, need_rows] = NeededSize(window);
  return columns >= need_columns && rows >= need_rows;
}

namespace {

// Whether F6 brings up another window: any other shown, held or not.
// F6 puts the top window at the bottom (Rotated): the one under it comes up.
bool OtherWindowTakesKeys(const std::vector<const runtime::WindowSnapshot*>& windows) {
  const std::size_t n = windows.size();
  return n > 1 && windows[n - 2]->window_id != windows[n - 1]->window_id;
}

}  // namespace

namespace {
// The way out, on the bar whatever else it shows: with every menu hidden, in the help or under
// a question, F10 still ends the program.
const BarKey kQuit{"F10", "Salir"};

// The bar's entries written over those of the frame before, in the room their texts had.
class BarFill {
 public:
  struct Texts {
    Texts(std::string_view k, std::string_view d) : keys(k), does(d) {}
    Texts(const BarKey& k) : keys(k.keys), does(k.does) {}  // NOLINT: as a BarKey converts
    std::string_view keys;
    std::string_view does;
  };
  explicit BarFill(std::vector<BarKey>& into) : into_(into) {}
  ~BarFill() { into_.resize(used_); }
  BarFill(const BarFill&) = delete;
  BarFill& operator=(const BarFill&) = delete;

  BarKey& Next() {
    if (used_ == into_.size()) into_.emplace_back();
    return into_[used_++];
  }
  void push_back(const Texts& t) {
    BarKey& k = Next();
    k.keys.assign(t.keys);
    k.does.assign(t.does);
  }
  void assign(std::initializer_list<Texts> all) {
    used_ = 0;
    for (const Texts& t : all) push_back(t);
  }

 private:
  std::vector<BarKey>& into_;
  std::size_t used_ = 0;
};
}  // namespace

std::vector<BarKey> KeyBar(const Frame& frame) {
  std::vector<BarKey> keys;
  KeyBar(frame, keys);
  return keys;
}

void KeyBar(const Frame& frame, std::vector<BarKey>& into) {
  BarFill keys(into);
  if (frame.ask != nullptr) return keys.assign({{"Enter", "Responder"}, {"←→", "Elegir"}, {"Esc", "Cancelar"}, kQuit});
  if (frame.help) return keys.assign({{"Esc", "Cerrar la ayuda"}, kQuit});
  const runtime::WindowSnapshot* top = frame.windows.empty() ? nullptr : frame.windows.back();
  const runtime::ControlSnapshot* focused = top != nullptr ? top->Control(frame.view.focus) : nullptr;
  const bool in_entry = focused != nullptr && focused->kind == runtime::ControlKind::kEntry;
  const bool in_tree = focused != nullptr && focused->tree;
  const bool in_drop = focused != nullptr && focused->kind == runtime::ControlKind::kDropList;
  // A dropped list takes Escape for itself: the bar says so rather than "Salir".
  if (in_drop && frame.view.dropped) return keys.assign({{"Enter", "Elegir"}, {"↑↓", "Mover"}, {"Esc", "Cerrar la lista"}, kQuit});
  if (frame.some_window_hidden) keys.push_back({"F5", "Mostrar menú"});
  // With every window hidden no control takes Tab, Enter or Escape.
  if (top == nullptr) {
    keys.push_back({"F1", "Ayuda"});
    keys.push_back(kQuit);
    return;
  }
  // A held window refuses every key of its own (the status line says what holds it): the bar
  // offers the way to the one that holds it.
  if (top->held) {
    if (OtherWindowTakesKeys(frame.windows)) keys.push_back({"F6", "Ventana"});
    keys.push_back({"F1", "Ayuda"});
    keys.push_back(kQuit);
    return;
  }
  const bool on_button = focused != nullptr && focused->kind == runtime::ControlKind::kButton;
  keys.push_back({"Tab", "Control"});
  keys.push_back({"Enter", in_entry ? "Buscar" : on_button ? "Pulsar" : "Activar"});
  // What the focused control takes besides Enter, where nothing else on screen tells it.
  if (in_drop) keys.push_back({"F4", "Desplegar"});
  if (focused != nullptr && focused->kind == runtime::ControlKind::kCheck) keys.push_back({"Espacio", "Marcar"});
  // "/" searches only in a window with a search entry (a procedure's window has none).
  const bool searchable = top != nullptr && SearchEntry(*top) != 0;
  // Escape closes the window on top, whatever lies under it; the program ends with its last
  // window, or on F10.
  if (!in_entry && searchable) keys.push_back({"/", "Buscar"});
  keys.push_back({"F1", "Ayuda"});
  keys.push_back({"Esc", "Cerrar"});
  keys.push_back(kQuit);
  if (OtherWindowTakesKeys(frame.windows)) keys.push_back({"F6", "Ventana"});
  if (in_tree) keys.push_back({"←→", "Rama"});
  if (top != nullptr) {
    // The buttons' hot letters: "Alt+D Definidos"; only those Alt reaches, the controls that
    // take the focus (not one on a hidden sheet).
    thread_local std::string shown;
    for (const runtime::ControlSnapshot& c : top->controls) {
      if (!front_end::TakesFocus(*top, c)) continue;  // the focus order's controls
      const int hot = runtime::StripHotKey(c.text, shown);
      if (hot < 0) continue;
      const char letter = shown[static_cast<std::size_t>(hot)];
      if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) continue;
      const std::string_view label = std::string_view(shown).substr(0, shown.find(' '));
      BarKey& k = keys.Next();
      k.keys.assign("Alt+").push_back(static_cast<char>(letter & ~0x20));
      k.does.clear();
      AppendUtf8(label, k.does);
    }
  }
}

CellRect WindowArea(const runtime::WindowSnapshot& window, int columns, int rows) {
  return Placement(window, columns, std::max(rows - kStatusRows, 0));
}

Grid Compose(const Frame& frame, int columns, int rows) {
  Canvas canvas;
  Compose(frame, columns, rows, canvas);
  return std::move(canvas.screen);
}

const Grid& Compose(const Frame& frame, int columns, int rows, Canvas& canvas) {
  Grid& grid = canvas.screen;
  grid.Reset(columns, rows);
  const int window_rows = std::max(rows - kStatusRows, 0);
  const runtime::WindowSnapshot* top = frame.windows.empty() ? nullptr : frame.windows.back();
  if (top != nullptr && !Fits(*top, columns, rows) && !frame.help) {
    const auto [need_columns, need_rows] = NeededSize(*top);
    DrawCentredLines(grid, {"Terminal demasiado pequeño",
                            "La ventana necesita " + std::to_string(need_columns) + "x" +
                                std::to_string(need_rows) + "; hay " + std::to_string(columns) +
                                "x" + std::to_string(rows),
                            frame.ask != nullptr ? "Amplíe el terminal para ver la pregunta"
                                                 : "Amplíe el terminal; Esc cierra la ventana",
                            "F1 muestra la ayuda, F10 sale"});
    if (frame.ascii) grid.ToAscii();
    return grid;
  }
  CellRect top_area{0, 0, columns, window_rows};
  for (std::size_t i = 0; i < frame.windows.size(); ++i) {
    const runtime::WindowSnapshot& w = *frame.windows[i];
    const CellRect area = Placement(w, columns, window_rows);
    const bool is_top = i + 1 == frame.windows.size();
    // Assigned over the frame before's, whose room it keeps.
    View& view = canvas.view;
    if (is_top) {
      view = frame.view;
    } else {
      view = View{};
      view.focus = w.focus;
      // A window under another keeps its lists where they were scrolled.
      if (const auto kept = frame.views.find(w.window_id); kept != frame.views.end()) {
        view.scrolls = kept->second.scrolls;
        if (kept->second.focus == w.focus && !kept->second.dropped) view.scroll = kept->second.scroll;
      }
    }
    view.number = MenuNumber(frame.windows, w.window_id);
    Render(w, area.columns, area.rows, view, frame.options, canvas.window);
    Blit(grid, canvas.window, area.column, area.row, area.columns, area.rows);
    if (!is_top) continue;
    top_area = area;
  }
  if (frame.ask != nullptr) DrawMessage(grid, *frame.ask, frame.chosen, top_area);
  if (frame.help) DrawHelp(grid, frame, window_rows);

  if (rows >= 2) {
    const int status_row = rows - 2;
    FillRow(grid, status_row, 0, columns, attribute::kReverse);
    PutUtf8(grid, 0, status_row, frame.status, attribute::kReverse, columns);
    // The focused control's tip, at the right end where the status leaves room.
    const runtime::ControlSnapshot* focused = top != nullptr ? top->Control(frame.view.focus) : nullptr;
    if (focused != nullptr && focused->definition != nullptr && frame.ask == nullptr) {
      std::string_view tip = focused->definition->tip;
      if (tip.empty() && focused->definition->icon == "subir1.ico") tip = "Ocultar el men\xFA";  // Windows-1252, as the definitions' tips
      if (tip.empty() && focused->definition->icon == "expandir.ico") tip = "Expandir Todo";
      if (tip.empty() && focused->definition->icon == "contraer.ico") tip = "Contraer Todo";
      std::string& shown = canvas.tip;
      shown.clear();
      AppendUtf8(tip.substr(0, tip.find('$')), shown);
      const int at = columns - CellCount(shown) - 1;
      if (!tip.empty() && at > CellCount(frame.status) + 2) {
        PutUtf8(grid, at, status_row, shown, attribute::kReverse, columns - at);
      }
    }
  }
  if (rows >= 1) {
    // As many keys as fit, most wanted first.
    const int bar_row = rows - 1;
    int column = 0;
    std::vector<BarKey>& bar = canvas.bar;
    KeyBar(frame, bar);
    // A help taller than the terminal scrolls: the bar says with which keys.
    if (frame.help && HelpScrollLimit(frame, columns, rows) > 0) bar.push_back({"↑↓ RePág AvPág", "Desplazar"});
    const auto width_of = [](const BarKey& k) { return CellCount(k.keys) + 1 + CellCount(k.does); };
    const auto put = [&](const BarKey& k) {
      PutUtf8(grid, column, bar_row, k.keys, attribute::kBold | attribute::kReverse, columns - column);
      PutUtf8(grid, column + CellCount(k.keys) + 1, bar_row, k.does, attribute::kNone,
              columns - column - CellCount(k.keys) - 1);
      column += width_of(k) + 2;
    };
    // The way out keeps its room: the keys after it, and those that would crowd it out, go.
    bool quit_shown = false;
    for (const BarKey& k : bar) {
      const bool quit = k.keys == kQuit.keys;
      const int room = quit || quit_shown ? 0 : width_of(kQuit) + 2;
      if (column + width_of(k) + room > columns) break;
      put(k);
      quit_shown = quit_shown || quit;
    }
    if (!quit_shown && column + width_of(kQuit) <= columns) put(kQuit);
  }
  if (!frame.options.colour) grid.WithoutColour();
  if (frame.ascii) grid.ToAscii();
  return grid;
}

}  // namespace qx::terminal
