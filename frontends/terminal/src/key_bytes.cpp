#include "qx/terminal/key_bytes.h"

#include "qx/terminal/key_codes.h"

#include <optional>
#include <string_view>

namespace qx::terminal {
namespace {

constexpr unsigned char kEscape = 0x1B;
// A control sequence longer than this is no key anybody sends: dropped, not waited for.
constexpr std::size_t kLongestSequence = 32;
// Function keys: xterm numbers Shift+F1..F12 as F13..F24.
constexpr int kShiftedFunction = 12;

enum class Parsed { kKey, kIncomplete, kUnknown };

struct Sequence {
  Parsed parsed = Parsed::kUnknown;
  std::size_t length = 0;  // bytes from the introducer ('[' or 'O') on
  KeyPress key;
};

KeyPress Function(std::int32_t code) { return KeyPress{code, true, false, {}}; }

// A function key's number from the "~" sequences of xterm, rxvt, the Linux console and screen.
std::optional<int> TildeFunction(int n) {
  switch (n) {
    case 11: return 1;
    case 12: return 2;
    case 13: return 3;
    case 14: return 4;
    case 15: return 5;
    case 17: return 6;
    case 18: return 7;
    case 19: return 8;
    case 20: return 9;
    case 21: return 10;
    case 23: return 11;
    case 24: return 12;
    case 25: return 13;
    case 26: return 14;
    case 28: return 15;
    case 29: return 16;
    case 31: return 17;
    case 32: return 18;
    case 33: return 19;
    case 34: return 20;
    default: return std::nullopt;
  }
}

std::optional<std::int32_t> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return KEY_HOME;
    case 2: return KEY_IC;
    case 3: return KEY_DC;
    case 4:
    case 8: return KEY_END;
    case 5: return KEY_PPAGE;
    case 6: return KEY_NPAGE;
    default: break;
  }
  if (const auto f = TildeFunction(n)) return KEY_F(*f);
  return std::nullopt;
}

// xterm's modifier parameter: 1 + shift 1 + alt 2 + ctrl 4 (meta 8 counts as alt).
void Modify(KeyPress& key, int modifier) {
  if (modifier < 2) return;
  const int bits = modifier - 1;
  if ((bits & (2 | 8)) != 0) key.alt = true;
  if ((bits & 1) != 0 && key.function_key && key.code >= KEY_F(1) && key.code <= KEY_F(12)) {
    key.code += kShiftedFunction;
  }
  if ((bits & 1) != 0 && key.function_key && key.code == '\t') key.code = KEY_BTAB;
}

// Parameters of a control sequence: numbers separated by ";", missing ones 0; false when a
// number is absurdly large.
bool Numbers(std::string_view text, std::vector<int>& out) {
  out.assign(1, 0);
  for (const char c : text) {
    if (c == ';' || c == ':') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back() > 100000) return false;
      out.back() = out.back() * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// A mouse report in SGR form, "ESC [ < b ; x ; y M" (pressed) or "m" (released).
Sequence SgrMouse(std::string_view params, char final, std::size_t length) {
  Sequence s{Parsed::kUnknown, length, {}};
  std::vector<int> n;
  if (!Numbers(params, n) || n.size() != 3 || n[1] < 1 || n[2] < 1) return s;
  KeyPress key = Function(KEY_MOUSE);
  const int b = n[0];
  key.mouse.button = (b & 64) != 0 ? 64 + (b & 1) : b & 3;
  key.mouse.drag = (b & 32) != 0;
  key.mouse.release = final == 'm';
  key.alt = (b & 8) != 0;
  key.mouse.column = n[1] - 1;
  key.mouse.row = n[2] - 1;
  s.parsed = Parsed::kKey;
  s.key = key;
  return s;
}

// The sequence whose introducer ('[' or 'O') is bytes[0].
Sequence ParseSequence(std::span<const unsigned char> bytes) {
  Sequence s;
  if (bytes.size() < 2) {
    s.parsed = Parsed::kIncomplete;
    return s;
  }
  const unsigned char first = bytes[1];
  if (bytes[0] == 'O') {
    // SS3: xterm's F1..F4, and the keys of the application keypad.
    s.length = 2;
    switch (first) {
      case 'P': s.key = Function(KEY_F(1)); break;
      case 'Q': s.key = Function(KEY_F(2)); break;
      case 'R': s.key = Function(KEY_F(3)); break;
      case 'S': s.key = Function(KEY_F(4)); break;
      case 'A': s.key = Function(KEY_UP); break;
      case 'B': s.key = Function(KEY_DOWN); break;
      case 'C': s.key = Function(KEY_RIGHT); break;
      case 'D': s.key = Function(KEY_LEFT); break;
      case 'H': s.key = Function(KEY_HOME); break;
      case 'F': s.key = Function(KEY_END); break;
      case 'M': s.key = Function(KEY_ENTER); break;
      default: return s;
    }
    s.parsed = Parsed::kKey;
    return s;
  }
  if (first == '[') {
    // The Linux console's F1..F5: "ESC [ [ A" to "E".
    if (bytes.size() < 3) {
      s.parsed = Parsed::kIncomplete;
      return s;
    }
    s.length = 3;
    if (bytes[2] >= 'A' && bytes[2] <= 'E') {
      s.key = Function(KEY_F(1 + (bytes[2] - 'A')));
      s.parsed = Parsed::kKey;
    }
    return s;
  }
  if (first == 'M') {
    // An X10 mouse report: three bytes follow, each offset by 32.
    if (bytes.size() < 5) {
      s.parsed = Parsed::kIncomplete;
      return s;
    }
    s.length = 5;
    const int b = bytes[2] - 32;
    if (b < 0 || bytes[3] < 33 || bytes[4] < 33) return s;
    KeyPress key = Function(KEY_MOUSE);
    key.mouse.button = (b & 64) != 0 ? 64 + (b & 1) : b & 3;
    key.mouse.release = (b & 3) == 3 && (b & 64) == 0;
    if (key.mouse.release) key.mouse.button = 0;
    key.mouse.drag = (b & 32) != 0;
    key.mouse.column = bytes[3] - 33;
    key.mouse.row = bytes[4] - 33;
    s.key = key;
    s.parsed = Parsed::kKey;
    return s;
  }
  // CSI: parameters, intermediates, then one final byte. rxvt ends shifted keys with "$" and
  // control ones with "^".
  std::size_t i = 1;
  const bool private_marker = first == '<' || first == '?' || first == '>' || first == '=';
  if (private_marker) ++i;
  const std::size_t params_from = i;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const std::size_t params_to = i;
  bool rxvt_shift = false;
  if (i < bytes.size() && bytes[i] == '$' && params_to > params_from) {
    rxvt_shift = true;
  } else {
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  }
  if (i >= bytes.size()) {
    s.parsed = i > kLongestSequence ? Parsed::kUnknown : Parsed::kIncomplete;
    s.length = bytes.size();
    return s;
  }
  s.length = i + 1;
  const char final = static_cast<char>(bytes[i]);
  if (final < 0x40 && !rxvt_shift) return s;  // not a final byte: dropped up to here
  const std::string_view params(reinterpret_cast<const char*>(bytes.data()) + params_from,
                                params_to - params_from);
  if (first == '<') {
    if (final != 'M' && final != 'm') return s;
    return SgrMouse(params, final, s.length);
  }
  if (private_marker) return s;
  std::vector<int> n;
  if (!Numbers(params, n)) return s;
  const int modifier = n.size() > 1 ? n[1] : 0;
  KeyPress key;
  switch (final) {
    case 'A': key = Function(KEY_UP); break;
    case 'B': key = Function(KEY_DOWN); break;
    case 'C': key = Function(KEY_RIGHT); break;
    case 'D': key = Function(KEY_LEFT); break;
    case 'H': key = Function(KEY_HOME); break;
    case 'F': key = Function(KEY_END); break;
    case 'Z': key = Function(KEY_BTAB); break;
    // xterm with modifiers: "ESC [ 1 ; 3 P" is Alt+F1.
    case 'P': key = Function(KEY_F(1)); break;
    case 'Q': key = Function(KEY_F(2)); break;
    case 'R': key = Function(KEY_F(3)); break;
    case 'S': key = Function(KEY_F(4)); break;
    case '~':
    case '$':
    case '^': {
      const auto code = TildeKey(n[0]);
      if (!code) return s;
      key = Function(*code);
      break;
    }
    default: return s;
  }
  Modify(key, modifier);
  if (final == '$') Modify(key, 2);  // rxvt's Shift
  s.key = key;
  s.parsed = Parsed::kKey;
  return s;
}

struct Character {
  Parsed parsed = Parsed::kUnknown;
  std::size_t length = 1;
  std::int32_t code = 0;
};

Character DecodeCharacter(std::span<const unsigned char> bytes, bool utf8) {
  const unsigned char b = bytes[0];
  if (b < 0x80 || !utf8) return {Parsed::kKey, 1, b};
  std::size_t length = 0;
  std::int32_t code = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2;
    code = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3;
    code = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4;
    code = b & 0x07;
  } else {
    return {Parsed::kUnknown, 1, 0};  // a stray continuation byte, or no UTF-8 at all
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Parsed::kIncomplete, bytes.size(), 0};
    if ((bytes[i] & 0xC0) != 0x80) return {Parsed::kUnknown, i, 0};
    code = (code << 6) | (bytes[i] & 0x3F);
  }
  // Overlong forms and surrogates are no characters.
  const std::int32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {Parsed::kUnknown, length, 0};
  }
  return {Parsed::kKey, length, code};
}

}  // namespace

KeyBytes DecodeBytes(std::span<const unsigned char> bytes, bool complete, bool utf8) {
  KeyBytes out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::span<const unsigned char> rest = bytes.subspan(i);
    if (rest[0] != kEscape) {
      const Character c = DecodeCharacter(rest, utf8);
      if (c.parsed == Parsed::kIncomplete && !complete) break;
      if (c.parsed == Parsed::kKey) out.keys.push_back(KeyPress{c.code, false, false, {}});
      i += c.length;
      continue;
    }
    if (rest.size() == 1) {
      if (!complete) break;
      out.keys.push_back(KeyPress{kEscape, false, false, {}});
      ++i;
      continue;
    }
    // Escape before a sequence, or a second Escape before one: Alt with that key, as rxvt
    // and the Linux console send it.
    std::size_t from = 1;
    bool alt = false;
    if (rest[1] == kEscape && rest.size() > 2 && (rest[2] == '[' || rest[2] == 'O')) {
      from = 2;
      alt = true;
    } else if (rest[1] == kEscape && rest.size() == 2 && !complete) {
      break;
    }
    if (rest[from] == '[' || rest[from] == 'O') {
      const Sequence s = ParseSequence(rest.subspan(from));
      if (s.parsed == Parsed::kIncomplete && !complete) break;
      if (s.parsed == Parsed::kKey) {
        KeyPress key = s.key;
        key.alt = key.alt || alt;
        out.keys.push_back(key);
      } else if (s.parsed == Parsed::kIncomplete && s.length <= 1) {
        // "ESC [" or "ESC O" and nothing after: Alt with that letter.
        out.keys.push_back(KeyPress{rest[from], false, true, {}});
      }
      i += from + std::max<std::size_t>(s.length, 1);
      continue;
    }
    if (rest[1] == kEscape) {
      // Escape twice: the first is the Escape key.
      out.keys.push_back(KeyPress{kEscape, false, false, {}});
      ++i;
      continue;
    }
    const Character c = DecodeCharacter(rest.subspan(1), utf8);
    if (c.parsed == Parsed::kIncomplete && !complete) break;
    if (c.parsed == Parsed::kKey) out.keys.push_back(KeyPress{c.code, false, true, {}});
    i += 1 + c.length;
  }
  out.used = i;
  return out;
}

}  // namespace qx::terminal
