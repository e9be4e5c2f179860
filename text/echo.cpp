#include "qx/echo.h"

#include <cstdio>

#include "qx/utf8.h"

namespace qx {
namespace {

std::string Hex(const char* form, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, form, value);
  return text;
}

// Characters that show nothing, or change how the text around them shows.
constexpr bool Invisible(char32_t c) {
  return c == 0xA0 || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

// How one character (or one stray byte) is shown, and how many bytes of `value` it took.
std::string Shown(std::string_view value, std::size_t at, std::size_t& consumed,
                  bool backslash_as_is) {
  const Utf8Step step = DecodeUtf8(value, at);
  if (!step.ok) {
    consumed = 1;
    return Hex("\\x%02X", static_cast<unsigned char>(value[at]));
  }
  consumed = step.length;
  const char32_t c = step.code_point;
  switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\\': return backslash_as_is ? "\\" : "\\\\";
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return Hex("\\x%02X", static_cast<unsigned>(c));
  if ((c >= 0x80 && c <= 0x9F) || Invisible(c)) return Hex("\\u%04X", static_cast<unsigned>(c));
  return std::string(value.substr(at, step.length));
}

std::size_t Characters(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The value shown character by character, cut after `length` of them.
std::string Escaped(std::string_view utf8_value, std::size_t length, bool backslash_as_is) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t at = 0; at < utf8_value.size();) {
    std::size_t consumed = 0;
    const std::string piece = Shown(utf8_value, at, consumed, backslash_as_is);
    const std::size_t width = Characters(piece);
    if (shown + width > length) return out + "…";
    out += piece;
    shown += width;
    at += consumed;
  }
  return out;
}

}  // namespace

std::string Echo(std::string_view utf8_value, std::size_t length) {
  return Escaped(utf8_value, length, false);
}

std::string EchoName(std::string_view utf8_name) {
  return Escaped(utf8_name, std::string::npos, true);
}

}  // namespace qx
