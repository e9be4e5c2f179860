// The system variables the module reads as numbers, and whether a value given for one is one,
// by the module's own reading: a value it would quietly take for 0 is refused where the user
// wrote it (--variables, the profile's [variables]) instead.
#pragma once

#include <string>
#include <string_view>

namespace qxdrm::apps {

// "" when the module can take `value` (Windows-1252) for the variable `identifier` (compared
// without case, trailing blanks ignored); else why not, naming both.
std::string VariableValueFault(std::string_view identifier, std::string_view value);

}  // namespace qxdrm::apps
