// The name the menu goes by as a procedure: to the security service (its right, its switches
// and its controls), in KPZ:PROCESO, to the error handler and to the help it calls.
#pragma once

namespace qxdrm::menu {

inline constexpr const char* kMenuProcedure = "Qxdrm:TreeApp";

}  // namespace qxdrm::menu
