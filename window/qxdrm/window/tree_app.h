// TreeApp: the billing module's tree menu, run on the caller's thread until its window closes.
#pragma once

#include "gh71/classes.h"
#include "qxdrm/host/services.h"

namespace qxdrm::window {

// The module-wide objects a menu reports through and hands to its window manager.
struct ModuleServices {
  gh71::ErrorClass* errors;  // the module's error handler: its own, or the host's after INIT
  gh71::TranslatorClass& translator;
};

// Everything of one call (variables, menu list, window, window manager, toolbar) is created
// here and released before it returns; the window manager's response goes to the thread's
// GlobalResponse.
void TreeApp(const ModuleServices& module, const host::Services& host);

}  // namespace qxdrm::window
