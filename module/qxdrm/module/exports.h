// The module's three exported entry points. A host finds them by these names with dlsym.
// Installed for host developers, so it stands on its own: the class library's two classes
// are only pointed to.
#pragma once

#include "qx/runtime/symbol.h"

namespace gh71 {
class ErrorClass;
class INIClass;
}  // namespace gh71

// The module is built with hidden visibility; only these three leave it.
#define QXDRM_EXPORT QX_EXPORTED

extern "C" {
// Adopts the host's error handler and settings object (either may be null), wires the error
// handler into the calling thread's file managers and initialises the dependency modules.
// Only the first call does anything.
QXDRM_EXPORT void QxdrmInit(gh71::ErrorClass* errors, gh71::INIClass* settings) QX_SYMBOL("QXDRM:INIT");
// Shuts the dependency modules down; only the first call does anything.
QXDRM_EXPORT void QxdrmKill() QX_SYMBOL("QXDRM:KILL");
// Opens the billing module's tree menu on the calling thread and returns when it closes.
QXDRM_EXPORT void QxdrmTreeApp() QX_SYMBOL("QXDRM:TREEAPP");
}

namespace qxdrm::module {
inline constexpr const char* kInitSymbol = "QXDRM:INIT";
inline constexpr const char* kKillSymbol = "QXDRM:KILL";
inline constexpr const char* kTreeAppSymbol = "QXDRM:TREEAPP";
}  // namespace qxdrm::module
