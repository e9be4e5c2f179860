/*
 * Strings are converted to UTF-8 first and then escaped byte by byte; numbers are printed into
 * small stack buffers.
 */
#include "journal_text.h"

#include <cstdio>

#include "qx/utf8.h"

namespace qx::runtime {

std::string JournalText(std::string_view cp1252_text) {
  const std::string utf8 = ToUtf8(cp1252_text);
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        // The cast keeps UTF-8 lead and continuation bytes, negative where char is signed, from
        // being escaped as control bytes.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string PropertyName(std::int32_t property) {
  char name[16];
  // A negative number prints as its 32-bit pattern: -1 gives "FFFFFFFFh".
  std::snprintf(name, sizeof name, "%Xh", static_cast<unsigned>(property));
  return name;
}

std::string EventName(std::int32_t code) {
  // 255 gives "255", 256 gives "100h"; negatives stay decimal.
  if (code < 0x100 || code > 0xFFFF) return std::to_string(code);
  char name[16];
  std::snprintf(name, sizeof name, "%Xh", static_cast<unsigned>(code));
  return name;
}

}  // namespace qx::runtime
