// How the window runtime writes its values into journal lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::runtime {

// A Windows-1252 text as UTF-8 for the journal, kept on one line: CR, LF and tab are written
// \r, \n and \t, other control bytes \xNN, and a backslash or a double quote gets a backslash.
std::string JournalText(std::string_view cp1252_text);

// A property number as the runtime writes it: upper-case hexadecimal with a trailing h, "7CFDh".
std::string PropertyName(std::int32_t property);

}  // namespace qx::runtime
