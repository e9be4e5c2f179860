/*
 * Runs the tree menu with whichever error handler the module holds at the call.
 */
#include "qxdrm/host/platform_services.h"
#include "qxdrm/module/exports.h"
#include "qxdrm/module/module_objects.h"
#include "qxdrm/window/tree_app.h"

void QxdrmTreeApp() {
  using namespace qxdrm::module;
  // Result unused; the call gives a foreign thread its per-thread area before the menu runs.
  ThreadErrorStatus();
  qxdrm::window::TreeApp({ModuleErrors(), ModuleTranslator()}, qxdrm::host::PlatformServices());
}
