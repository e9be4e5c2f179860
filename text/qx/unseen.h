// Characters that make a rule or a name nobody can see for what it is: a NUL, a control
// character, a no-break space. A rule holding one never matches what a person would type, so
// files and profiles refuse them instead of keeping a rule that silently does nothing.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// "a NUL character", "a control character" (C0 but the tab, DEL, C1) or "a no-break space";
// empty for any other character.
std::string_view UnseenCharacter(char32_t code_point);

// The first such character of a UTF-8 text, as "a NUL character at column 6" (columns count
// characters from 1); a tab counts as one unless `tab_allowed`. Empty when there is none;
// bytes that are not UTF-8 are left to the caller.
std::string UnseenCharacterIn(std::string_view utf8, bool tab_allowed);

}  // namespace qx
