// Conversion between the module's Windows-1252 texts and the UTF-8 of the world outside.
// Only front ends, configuration readers and the listing cross this edge.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

// One decoded code point and the number of bytes it took. An invalid sequence (a stray
// continuation byte, a truncated or overlong form, a surrogate, a value past U+10FFFF) yields
// ok = false and consumes the bytes examined up to the fault, at least one.
struct Utf8Step {
  char32_t code_point;
  std::size_t length;
  bool ok;
};

constexpr Utf8Step DecodeUtf8(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return {0, 1, false};
  }
  std::size_t len = 1;
  for (; len <= need; ++len) {
    if (at + len >= s.size() || (byte(at + len) & 0xC0) != 0x80) return {0, len, false};
    cp = (cp << 6) | (byte(at + len) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, len, false};
  return {cp, len, true};
}

// One code point as UTF-8, its one to four bytes.
std::string EncodeUtf8(char32_t code_point);

// Windows-1252 to UTF-8; the five unassigned bytes become "?".
std::string ToUtf8(std::string_view cp1252_text);
// The same added to the end of `out`: a text made again each frame keeps its room.
void AppendUtf8(std::string_view cp1252_text, std::string& out);

// UTF-8 to Windows-1252; each invalid sequence and each character the code page lacks
// becomes one "?".
std::string FromUtf8(std::string_view utf8_text);

// UTF-8 to Windows-1252 for what must arrive as written (a name, a password, a configuration
// line): nullopt when it is not valid UTF-8 or holds a character the code page lacks.
std::optional<std::string> FromUtf8Exactly(std::string_view utf8_text);

}  // namespace qx
