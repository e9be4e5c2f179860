// Names a host shares with the module, for what it configures around it: the name the menu
// goes by to the security service (its right and its switches), and the system variable the
// menu reads as a number. Installed for host developers, with no code behind it.
#pragma once

#include <string_view>

namespace qxdrm::module {

inline constexpr const char* kMenuProcedure = "Qxdrm:TreeApp";
// Read through LEERVSV as "Numerica" (see qx/decimal.h): 1 adds one entry to the menu.
inline constexpr std::string_view kSuministrosVariable = "MCH:MNJ_Convenio";

}  // namespace qxdrm::module
