/*
 * Encodes code points as UTF-8 and carries Windows-1252 text to and from it, byte by byte one way
 * and sequence by sequence the other. The two readers of UTF-8 differ only in what a failure does:
 * one writes a "?", the other gives up the whole text.
 */
#include "qx/utf8.h"

#include "qx/cp1252.h"

namespace qx {

// Does not check its argument: surrogates and values past U+10FFFF must be kept out by the caller.
std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string ToUtf8(std::string_view cp1252_text) {
  std::string out;
  // An estimate only: a character such as the euro sign takes three bytes, and the string then
  // grows.
  out.reserve(cp1252_text.size() * 2);
  AppendUtf8(cp1252_text, out);
  return out;
}

void AppendUtf8(std::string_view cp1252_text, std::string& out) {
  for (char c : cp1252_text) {
    const char32_t cp = cp1252::ToCodePoint(static_cast<unsigned char>(c));
    out += cp == cp1252::kNoCodePoint ? std::string("?") : EncodeUtf8(cp);
  }
}

std::string FromUtf8(std::string_view utf8_text) {
  std::string out;
  out.reserve(utf8_text.size());
  for (std::size_t at = 0; at < utf8_text.size();) {
    const Utf8Step step = DecodeUtf8(utf8_text, at);
    const int byte = step.ok ? cp1252::FromCodePoint(step.code_point) : -1;
    out += byte < 0 ? '?' : static_cast<char>(byte);
    // A failed step still has a length of at least one, so the loop ends.
    at += step.length;
  }
  return out;
}

std::optional<std::string> FromUtf8Exactly(std::string_view utf8_text) {
  std::string out;
  out.reserve(utf8_text.size());
  for (std::size_t at = 0; at < utf8_text.size();) {
    const Utf8Step step = DecodeUtf8(utf8_text, at);
    const int byte = step.ok ? cp1252::FromCodePoint(step.code_point) : -1;
    // A partly converted `out` is dropped, never returned.
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
    at += step.length;
  }
  return out;
}

}  // namespace qx
