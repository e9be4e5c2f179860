/*
 * Answers two questions about a list's format string by scanning its characters, without building
 * a parsed form.
 */
#include "list_format.h"

#include <cstddef>

namespace qx::runtime {

bool IsTreeFormat(std::string_view format) {
  for (std::size_t at = 0; at < format.size(); ++at) {
    const char c = format[at];
    char closing = '\0';
    switch (c) {
      case '\'': closing = '\''; break;
      case '~': closing = '~'; break;
      case '@': closing = '@'; break;
      case '#': closing = '#'; break;
      case '(': closing = ')'; break;
      case 'T':
      case 't': return true;
      default: continue;
    }
    // Starts past the opening character, which may equal the closing one; a T inside "~Total~" is
    // thus skipped.
    const std::size_t end = format.find(closing, at + 1);
    if (end == std::string_view::npos) return false;  // unterminated: the rest is its text
    at = end;
  }
  return false;
}

std::int32_t FirstColumnWidth(std::string_view format) {
  std::int32_t width = 0;
  for (const char c : format) {
    if (c < '0' || c > '9') break;
    // Tested before multiplying, so the result never exceeds 1000009 and cannot overflow.
    if (width > 100000) break;  // nonsense; a window is never this wide
    width = width * 10 + (c - '0');
  }
  return width;
}

}  // namespace qx::runtime
