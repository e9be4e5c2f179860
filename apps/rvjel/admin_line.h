// How the administration program finds its line: the five fields "user,password,step,group,
// company" are everything of its command line after the program's name and the one blank that
// follows it, byte for byte (blanks, tabs, quotes and backslashes are the fields' own).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qxdrm::rvjel {

inline constexpr std::size_t kFieldCount = 5;  // user, password, step, group, company

// A whole Windows command line less the program's name as Windows reads it (up to the closing
// quote when it starts with one, else up to the first blank or tab) and one blank or tab after
// it. A posix program gets the same text as its one argument.
std::string_view AfterProgramName(std::string_view command_line);

// The fields between commas, empty ones included; a line of n commas has n + 1 fields.
std::vector<std::string> SplitAtCommas(std::string_view line);

}  // namespace qxdrm::rvjel
