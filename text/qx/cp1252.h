// Windows-1252, the code page of every text the module keeps in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx::cp1252 {

inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Unicode code points of bytes 80h to 9Fh; 81h, 8Dh, 8Fh, 90h and 9Dh are unassigned.
inline constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, kNoCodePoint, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kNoCodePoint, 0x017D, kNoCodePoint,
    kNoCodePoint, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNoCodePoint, 0x017E, 0x0178,
};

// The code point a byte stands for, or kNoCodePoint for the five unassigned bytes.
constexpr char32_t ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// The byte that stands for a code point, or -1 when Windows-1252 has none.
constexpr int FromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (unsigned i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Upper case of one byte. Letters whose capital lies outside the code page (ß, µ, and ÿ's
// only in 9Fh) follow the same rule as Windows: ÿ becomes Ÿ, ß and µ stay as they are.
constexpr unsigned char UpperByteByRule(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return byte - 0x20;
  switch (byte) {
    case 0x9A: return 0x8A;  // š -> Š
    case 0x9C: return 0x8C;  // œ -> Œ
    case 0x9E: return 0x8E;  // ž -> Ž
    case 0xFF: return 0x9F;  // ÿ -> Ÿ
    default: break;
  }
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return byte - 0x20;  // à..þ but ÷
  return byte;
}

// The rule above for every byte, looked up: upper case is taken of every byte of every text
// the search compares.
inline constexpr std::array<unsigned char, 256> kUpperBytes = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = UpperByteByRule(static_cast<unsigned char>(b));
  return table;
}();

constexpr unsigned char UpperByte(unsigned char byte) { return kUpperBytes[byte]; }

inline std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace qx::cp1252
