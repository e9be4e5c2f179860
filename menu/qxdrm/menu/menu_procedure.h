// The name the menu goes by as a procedure: to the security service (its right, its switches
// and its controls), in KPZ:PROCESO, to the error handler and to the help it calls.
#pragma once

#include "qxdrm/module/shared_names.h"

namespace qxdrm::menu {

using module::kMenuProcedure;

}  // namespace qxdrm::menu
