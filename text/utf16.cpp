/*
 * Converts between UTF-8 and UTF-16 one code point at a time, keeping no state between calls. Both
 * directions from UTF-8 share one loop, whose flag decides whether a bad sequence is replaced or
 * ends the conversion.
 */
#include "qx/utf16.h"

#include "qx/utf8.h"

namespace qx {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void Append(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // U+1F600 leaves 0xF600 here, whose upper ten bits give D83D and lower ten DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// Every code point, or nullopt at the first invalid sequence when `exactly`.
std::optional<std::u16string> Convert(std::string_view utf8, bool exactly) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8(utf8, at);
    if (!step.ok && exactly) return std::nullopt;
    Append(out, step.ok ? step.code_point : kReplacement);
    at += step.length;
  }
  return out;
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Dereferenced unchecked: without `exactly`, Convert has no path to nullopt.
std::u16string Utf16FromUtf8(std::string_view utf8) { return *Convert(utf8, false); }

std::optional<std::u16string> Utf16FromUtf8Exactly(std::string_view utf8) { return Convert(utf8, true); }

std::string Utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    const char16_t unit = utf16[at];
    char32_t cp = unit;
    if (IsHigh(unit) && at + 1 < utf16.size() && IsLow(utf16[at + 1])) {
      // The `++at` consumes the low half, so the loop's own step moves past the pair.
      cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[++at] - 0xDC00);
    } else if (IsHigh(unit) || IsLow(unit)) {
      // EncodeUtf8 would write a surrogate as three bytes, which DecodeUtf8 rejects.
      cp = kReplacement;
    }
    out += EncodeUtf8(cp);
  }
  return out;
}

}  // namespace qx
