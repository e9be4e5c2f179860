#include "list_format.h"

#include <array>
#include <cstddef>

namespace qx::runtime {

namespace {

// For each character of a format: what closes the text it opens, kTree for a tree's modifier,
// '\0' for any other.
constexpr char kTree = 'T';
constexpr std::array<char, 256> kOpening = [] {
  std::array<char, 256> table{};
  table['\''] = '\'';
  table['~'] = '~';
  table['@'] = '@';
  table['#'] = '#';
  table['('] = ')';
  table['T'] = kTree;
  table['t'] = kTree;
  return table;
}();

}  // namespace

bool IsTreeFormat(std::string_view format) {
  for (std::size_t at = 0; at < format.size(); ++at) {
    const char closing = kOpening[static_cast<unsigned char>(format[at])];
    if (closing == '\0') continue;
    if (closing == kTree) return true;
    // Looked for by hand: what is skipped is a few characters, fewer than a call costs.
    do {
      if (++at == format.size()) return false;  // unterminated: the rest is its text
    } while (format[at] != closing);
  }
  return false;
}

std::int32_t FirstColumnWidth(std::string_view format) {
  std::int32_t width = 0;
  for (const char c : format) {
    if (c < '0' || c > '9') break;
    if (width > 100000) break;  // nonsense; a window is never this wide
    width = width * 10 + (c - '0');
  }
  return width;
}

}  // namespace qx::runtime
