/*
 * Builds one menu call on the stack, from its data through the bindings and the window to the
 * manager, runs it to the end, and passes the manager's response to the host's thread object when
 * there is one.
 */
#include "qxdrm/window/tree_app.h"

#include "qxdrm/window/bindings.h"
#include "qxdrm/window/tree_app_call.h"
#include "qxdrm/window/tree_app_definition.h"
#include "qxdrm/window/tree_app_window.h"

namespace qxdrm::window {

void TreeApp(const ModuleServices& module, const host::Services& host) {
  TreeAppCall call;
  // The bindings refer into `call` and the window is given pointers to them; locals are destroyed
  // in reverse order, so the data goes last.
  MenuRows rows(call.QPRC);
  FlagField exact(call.LOC.EXACT);
  TextField<255> find(call.LOC.FIND);
  qx::runtime::Window window(TreeAppDefinition(), {{kList1, &rows, nullptr},
                                                   {kExact, nullptr, &exact},
                                                   {kFind, nullptr, &find},
                                                   {kList2, &rows, nullptr}});
  gh71::ToolbarClass toolbar;
  TreeAppWindow manager(call, window, toolbar, module, host);
  const std::uint8_t response = manager.Run();
  if (host.THREAD != nullptr) host.THREAD->SetGlobalResponse(response);
}

}  // namespace qxdrm::window
