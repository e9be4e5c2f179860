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

// An event or key code as this system writes it: the window's and the user's events and the
// extended keys in hexadecimal ("201h", "47Ah"), the small field events and 99999 in decimal.
std::string EventName(std::int32_t code);

}  // namespace qx::runtime
