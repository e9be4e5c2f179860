#include "script_keys.h"

#include "qx/terminal/key_codes.h"

namespace qxdrm::apps {
namespace {

using qx::terminal::KeyPress;

constexpr std::int32_t kCtrlA = 1;
constexpr std::int32_t kCtrlE = 5;
constexpr std::int32_t kCtrlH = 8;
constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kDelete = 127;
// xterm and tmux send Alt+F4, Alt+F11 and Alt+F12 as F52, F59 and F60.
constexpr int kAltFunctionOffset = 48;

constexpr KeyPress Function(std::int32_t code, bool alt = false) { return KeyPress{code, true, alt, {}}; }
constexpr KeyPress Character(std::int32_t code, bool alt = false) { return KeyPress{code, false, alt, {}}; }

struct Named {
  std::string_view name;       // the script's own
  std::string_view help_name;  // as the help calls it, which a recording writes
  KeyPress key;
};

const Named kKeys[] = {
    {"Enter", "Enter", Character('\r')},      {"Space", "Espacio", Character(' ')},
    {"Escape", "Esc", Character(kEscape)},    {"Tab", "Tab", Character('\t')},
    {"Shift+Tab", "Mayús+Tab", Function(KEY_BTAB)}, {"Left", "Izquierda", Function(KEY_LEFT)},
    {"Right", "Derecha", Function(KEY_RIGHT)}, {"Up", "Arriba", Function(KEY_UP)},
    {"Down", "Abajo", Function(KEY_DOWN)},    {"Home", "Inicio", Function(KEY_HOME)},
    {"End", "Fin", Function(KEY_END)},        {"PgUp", "RePág", Function(KEY_PPAGE)},
    {"PgDn", "AvPág", Function(KEY_NPAGE)},   {"Backspace", "Retroceso", Character(kDelete)},
    {"Delete", "Supr", Function(KEY_DC)},     {"Ctrl+U", "Ctrl+U", Character(21)},
    {"F4", "F4", Function(KEY_F(4))},         {"Alt+Down", "Alt+Abajo", Function(KEY_DOWN, true)},
    {"Alt+F4", "Alt+F4", Function(KEY_F(4), true)}, {"Alt+F11", "F11", Function(KEY_F(11), true)},
    {"Alt+F12", "F12", Function(KEY_F(12), true)},  {"+", "+", Character('+')},
    {"-", "-", Character('-')},               {"*", "*", Character('*')},
};

bool IsAsciiLetter(std::int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The one form of a key the table holds, for the others the terminal may send.
KeyPress Canonical(KeyPress key) {
  key.mouse = {};
  const auto is_function = [&](std::int32_t code) { return key.function_key && key.code == code; };
  if (is_function(KEY_ENTER) || (!key.function_key && key.code == '\n')) return Character('\r', key.alt);
  if (is_function(KEY_BACKSPACE) || (!key.function_key && key.code == kCtrlH)) return Character(kDelete);
  // Ctrl+A and Ctrl+E move an entry's cursor as Home and End do, the only place they mean something.
  if (!key.function_key && !key.alt && key.code == kCtrlA) return Function(KEY_HOME);
  if (!key.function_key && !key.alt && key.code == kCtrlE) return Function(KEY_END);
  for (const int n : {4, 11, 12}) {
    if (is_function(KEY_F(n + kAltFunctionOffset))) return Function(KEY_F(n), true);
  }
  // F11 and F12 alone are Alt+F11 and Alt+F12 to the window.
  if (!key.alt && (is_function(KEY_F(11)) || is_function(KEY_F(12)))) return Function(key.code, true);
  return key;
}

}  // namespace

std::optional<KeyPress> ScriptKeyPress(std::string_view name) {
  for (const Named& k : kKeys) {
    if (name == k.name || name == k.help_name) return k.key;
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt+" && IsAsciiLetter(name[4])) return Character(name[4], true);
  return std::nullopt;
}

std::optional<std::string> ScriptKeyName(const KeyPress& pressed) {
  const KeyPress key = Canonical(pressed);
  for (const Named& k : kKeys) {
    if (k.key == key) return std::string(k.help_name);
  }
  if (key.alt && !key.function_key && IsAsciiLetter(key.code)) {
    return "Alt+" + std::string(1, static_cast<char>(key.code));
  }
  // The host's keys, which the script runner takes itself.
  for (const int n : {5, 6, 7, 8, 9, 10}) {
    if (key.function_key && !key.alt && key.code == KEY_F(n)) return "F" + std::to_string(n);
  }
  return std::nullopt;
}

}  // namespace qxdrm::apps
