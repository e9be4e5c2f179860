// The module's per-thread data area: every thread gets its own copy, and the module names its
// per-thread variables by their addresses in the home copy.
#pragma once

#include "gh71/classes.h"

namespace qxdrm::module {

struct ThreadArea {
  alignas(gh71::ErrorStatusClass) unsigned char error_status[sizeof(gh71::ErrorStatusClass)];
};

// The home copy, which the descriptor names; never used as any thread's own.
ThreadArea& ThreadAreaHome();

}  // namespace qxdrm::module
