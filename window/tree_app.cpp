#include "qxdrm/window/tree_app.h"

#include "gh71/globals.h"
#include "qxdrm/window/tree_app_definition.h"
#include "qxdrm/window/tree_app_window.h"

namespace qxdrm::window {

void TreeApp(const ModuleServices& services) {
  qx::runtime::Window window(TreeAppDefinition(), {});
  gh71::ToolbarClass toolbar;
  TreeAppWindow manager(window, toolbar, services);
  const std::uint8_t response = manager.Run();
  if (std::uint8_t* global_response = gh71::ThreadGlobalResponse()) *global_response = response;
}

}  // namespace qxdrm::window
