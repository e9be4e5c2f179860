// The hot key a control's text marks, as the window's definitions write it: "&x" marks x
// (Alt and x work the control) and is shown as x; "&&" is one "&"; a lone "&" at the end is
// itself. Only the first mark counts; a later one is shown without its "&". Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace qx::runtime {

struct HotKeyText {
  std::string text;  // as shown: every mark taken out
  int hot = -1;      // where the marked character is in `text`; -1 for none
};

HotKeyText StripHotKey(std::string_view text);
// The same into `shown`, whose room is kept (a frame drawn again allocates nothing); returns
// where the marked character is, -1 for none.
int StripHotKey(std::string_view text, std::string& shown);
// The length of StripHotKey(text).text, without making it: for sizing a control.
std::size_t ShownLength(std::string_view text);

}  // namespace qx::runtime
