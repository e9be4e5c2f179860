// The window manager of the tree menu: checks the user's right to the menu, opens the window,
// builds and collapses the menu list, applies control security and reopens the tree at the
// procedure that was current when the menu was called; then answers the window's events.
#pragma once

#include <cstdint>

#include "gh71/window_manager.h"
#include "qx/runtime/window.h"
#include "qxdrm/host/services.h"
#include "qxdrm/launch/launcher.h"
#include "qxdrm/menu/catalogue.h"
#include "qxdrm/menu/menu_procedure.h"
#include "qxdrm/menu/tree_operations.h"
#include "qxdrm/window/control_security.h"
#include "qxdrm/window/tree_app.h"
#include "qxdrm/window/tree_app_call.h"

namespace qxdrm::window {

class TreeAppWindow : public gh71::WindowManager {
 public:
  TreeAppWindow(TreeAppCall& call, qx::runtime::Window& window, gh71::ToolbarClass& toolbar,
                const ModuleServices& module, const host::Services& host);

  using gh71::WindowManager::Run;
  std::uint8_t Init() override;
  std::uint8_t Kill() override;
  std::uint8_t Run(std::uint16_t number, std::uint8_t request) override;
  std::uint8_t TakeAccepted() override;
  std::uint8_t TakeNewSelection() override;
  std::uint8_t TakeWindowEvent() override;

 private:
  // Init's last step: the tree reopened at the procedure the menu was called from.
  void ReopenAtCallingProcess();
  // The Alt+F12 question and what follows it; the result of TakeWindowEvent.
  std::uint8_t DefineSecurity(std::uint8_t result);
  // The tree list accepted: activates the entry of its selected row; the result of
  // TakeAccepted.
  std::uint8_t TakeListAccepted(std::uint8_t result);
  // 231h: the tree list follows the window's size.
  void FitTreeList();
  // 400h: the host's user event shows a hidden menu when its GLO:QVARIA field asks for it.
  void TakeHostEvent();
  // Alt+F11: the security service's field tool for this procedure.
  void TraerFormulario();
  // Control 7 accepted: the chosen entry selected in the expanded tree, and activated too when
  // the exact check box is set.
  void TakeDropListAccepted();

  TreeAppCall& call_;
  TreeAppVariables& LOC;
  menu::MenuList& list_;
  menu::MenuEntry& QPRC;
  qx::runtime::Window& window_;
  gh71::ToolbarClass& toolbar_;
  const ModuleServices& module_;
  const host::Services& host_;
  menu::Catalogue catalogue_;
  menu::TreeOperations tree_;
  launch::Launcher launcher_;
  ControlSecurity security_;
};

}  // namespace qxdrm::window
