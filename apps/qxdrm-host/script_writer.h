// Script lines as a recording writes them: each reads back, through ParseScript, as the words
// it was made of. Pure.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace qxdrm::apps {

// A word as a line writes it: as it is when it reads back so, else in double quotes with `"`
// and `\` escaped (a text with blanks, quotes or backslashes, an empty one, one a reader could
// take for a comment). nullopt for a text no line can hold: a line break or another control
// character in it.
std::optional<std::string> ScriptWord(std::string_view utf8);

// The step's command, then its words, and the line's end; nullopt when a word cannot be written.
std::optional<std::string> ScriptLine(std::string_view command, std::initializer_list<std::string_view> words);

}  // namespace qxdrm::apps
