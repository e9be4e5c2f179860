// The module's three exported entry points. A host finds them by these names with dlsym (or
// GetProcAddress), or links the module and calls them by their C names. Installed for host
// developers, so it stands on its own and serves C as well as C++: the class library's two
// classes are only pointed to.
#pragma once

#include "qx/runtime/symbol.h"

#ifdef __cplusplus
namespace gh71 {
class ErrorClass;
class INIClass;
}  // namespace gh71
#define QXDRM_ERROR_CLASS gh71::ErrorClass
#define QXDRM_INI_CLASS gh71::INIClass
extern "C" {
#else
// In C the two classes are opaque: a host hands over its own objects, or null.
struct QxdrmErrorClass;
struct QxdrmINIClass;
#define QXDRM_ERROR_CLASS struct QxdrmErrorClass
#define QXDRM_INI_CLASS struct QxdrmINIClass
#endif

// The module is built with hidden visibility; only these three leave it.
#define QXDRM_EXPORT QX_EXPORTED

// The names to look them up by.
#define QXDRM_INIT_SYMBOL "QXDRM:INIT"
#define QXDRM_KILL_SYMBOL "QXDRM:KILL"
#define QXDRM_TREEAPP_SYMBOL "QXDRM:TREEAPP"

// Adopts the host's error handler and settings object (either may be null), wires the error
// handler into the calling thread's file managers and initialises the dependency modules.
// Only the first call does anything.
QXDRM_EXPORT void QxdrmInit(QXDRM_ERROR_CLASS* errors, QXDRM_INI_CLASS* settings) QX_SYMBOL("QXDRM:INIT");
// Shuts the dependency modules down; only the first call does anything.
QXDRM_EXPORT void QxdrmKill(void) QX_SYMBOL("QXDRM:KILL");
// Opens the billing module's tree menu on the calling thread and returns when it closes.
QXDRM_EXPORT void QxdrmTreeApp(void) QX_SYMBOL("QXDRM:TREEAPP");

// Their types, for what dlsym or GetProcAddress returns.
typedef void (*QxdrmInitFunction)(QXDRM_ERROR_CLASS* errors, QXDRM_INI_CLASS* settings);
typedef void (*QxdrmKillFunction)(void);
typedef void (*QxdrmTreeAppFunction)(void);

#ifdef __cplusplus
}

namespace qxdrm::module {
inline constexpr const char* kInitSymbol = QXDRM_INIT_SYMBOL;
inline constexpr const char* kKillSymbol = QXDRM_KILL_SYMBOL;
inline constexpr const char* kTreeAppSymbol = QXDRM_TREEAPP_SYMBOL;
}  // namespace qxdrm::module
#endif
