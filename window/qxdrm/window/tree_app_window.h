// The window manager of the tree menu. So far it opens the window titled "Facturacion" and
// closes it; the menu itself is built on this.
#pragma once

#include <cstdint>

#include "gh71/window_manager.h"
#include "qx/runtime/window.h"
#include "qxdrm/window/tree_app.h"

namespace qxdrm::window {

class TreeAppWindow : public gh71::WindowManager {
 public:
  TreeAppWindow(qx::runtime::Window& window, gh71::ToolbarClass& toolbar,
                const ModuleServices& services)
      : window_(window), toolbar_(toolbar), services_(services) {}

  using gh71::WindowManager::Run;
  std::uint8_t Init() override;
  std::uint8_t Kill() override;

 private:
  qx::runtime::Window& window_;
  gh71::ToolbarClass& toolbar_;
  const ModuleServices& services_;
};

}  // namespace qxdrm::window
