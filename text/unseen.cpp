/*
 * Decodes the text one code point at a time and stops at the first unseen one, naming its kind and
 * column.
 */
#include "qx/unseen.h"

#include "qx/utf8.h"

namespace qx {

std::string_view UnseenCharacter(char32_t c) {
  if (c == 0) return "a NUL character";
  if ((c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F)) return "a control character";
  if (c == 0xA0) return "a no-break space";
  return {};
}

std::string UnseenCharacterIn(std::string_view utf8, bool tab_allowed) {
  std::size_t column = 1;
  for (std::size_t at = 0; at < utf8.size(); ++column) {
    const Utf8Step step = DecodeUtf8(utf8, at);
    if (!step.ok) {
      // One byte, not step.length, so each byte of a broken sequence takes its own column: E2 82
      // before a NUL puts the NUL at column 3.
      ++at;
      continue;
    }
    std::string_view what = UnseenCharacter(step.code_point);
    if (what.empty() && step.code_point == '\t' && !tab_allowed) what = "a tab";
    if (!what.empty()) return std::string(what) + " at column " + std::to_string(column);
    at += step.length;
  }
  return {};
}

}  // namespace qx
