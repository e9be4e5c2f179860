/*
 * Drops each marking ampersand and keeps the first marked character's place in the shown text:
 * "E&xit" gives "Exit" and 1.
 */
#include "qx/runtime/hot_key.h"

namespace qx::runtime {

HotKeyText StripHotKey(std::string_view text) {
  HotKeyText shown;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '&' && at + 1 < text.size()) {
      ++at;
      if (text[at] != '&' && shown.hot < 0) shown.hot = static_cast<int>(shown.text.size());
    }
    shown.text += text[at];
  }
  return shown;
}

}  // namespace qx::runtime
