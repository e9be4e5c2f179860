/*
 * Reads ampersand marks in one pass that stripping and measuring share, so a text's shown length
 * matches the text that stripping yields.
 */
#include "qx/runtime/hot_key.h"

namespace qx::runtime {
namespace {

// Hands each character as shown to `shown`, with whether it is the marked one.
template <typename Shown>
void EachShown(std::string_view text, Shown&& shown) {
  bool marked = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    bool hot = false;
    // An ampersand at the very end is shown as itself; a doubled one shows once and marks nothing,
    // so "A&&B&C" shows "A&BC" with 3 marked.
    if (text[at] == '&' && at + 1 < text.size()) {
      ++at;
      hot = text[at] != '&' && !marked;
      marked = marked || hot;
    }
    shown(text[at], hot);
  }
}

}  // namespace

HotKeyText StripHotKey(std::string_view text) {
  HotKeyText out;
  out.hot = StripHotKey(text, out.text);
  return out;
}

int StripHotKey(std::string_view text, std::string& shown) {
  shown.clear();
  int at = -1;
  EachShown(text, [&](char c, bool hot) {
    if (hot) at = static_cast<int>(shown.size());
    shown += c;
  });
  return at;
}

std::size_t ShownLength(std::string_view text) {
  std::size_t length = 0;
  EachShown(text, [&length](char, bool) { ++length; });
  return length;
}

}  // namespace qx::runtime
