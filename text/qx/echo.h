// A value from outside, as a message may show it: cut to a readable length and with every
// character that would act on a terminal, or hide itself, written as an escape. Use it for
// every value a message repeats (a line of a file, an option's value, a name).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

// What the echo of a value holds at most, in characters, before its ellipsis.
inline constexpr std::size_t kEchoLength = 80;

// The UTF-8 value with controls (C0, DEL, C1) written \t, \n, \r or \xHH / \u0085, a backslash
// as \\, invisible and direction-changing characters (no-break space, zero-width and bidi marks,
// the byte-order mark) as \uXXXX, and bytes that are not UTF-8 as \xHH; cut after
// `length` characters of that, never inside an escape, with "…" where it was cut.
std::string Echo(std::string_view utf8_value, std::size_t length = kEchoLength);

// A file's name as a message names it: whole, escaped as Echo escapes but with a backslash as
// itself, which on Windows separates the folders (C:\Datos\p.toml, not C:\\Datos\\p.toml).
std::string EchoName(std::string_view utf8_name);

}  // namespace qx
