/*
 * Runs the menu window from start-up to close, on top of the base window manager. Init takes over
 * the thread's request, checks the user's permission, opens the window, then loads the catalogue
 * into the list and collapses the tree. The catalogue, tree and launcher helpers are all built on
 * the caller's list and LOC fields, so the order in which Init fills these matters. Kill empties
 * the list, and Run limits what a user without rights may do.
 */
#include "qxdrm/window/tree_app_window.h"

#include <algorithm>
#include <string>

#include "gh71/window_manager.h"
#include "qx/cp1252.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/threads.h"
#include "qxdrm/window/tree_app_definition.h"

namespace qxdrm::window {

namespace prop = qx::runtime::prop;
using qx::runtime::kWindowControl;

// QPRC is the list's current record: after a successful list_.Get, its fields read as the entry
// just fetched.
TreeAppWindow::TreeAppWindow(TreeAppCall& call, qx::runtime::Window& window,
                             gh71::ToolbarClass& toolbar, const ModuleServices& module,
                             const host::Services& host)
    : call_(call),
      LOC(call.LOC),
      list_(call.QPRC),
      QPRC(call.QPRC.Current()),
      window_(window),
      toolbar_(toolbar),
      module_(module),
      host_(host),
      catalogue_(call.QPRC, call.LOC.VERIFICA, host),
      tree_(call.QPRC, {call.LOC.FIND, call.LOC.EXACT, call.LOC.FILA}, window,
            {kList1, kFind}),
      launcher_(call.QPRC,
                {call.LOC.HILO, call.LOC.OCULTAARBOL, call.LOC.PARAMETROS, call.LOC.PROGRAMA,
                 call.LOC.COMANDO},
                window, host.GLO),
      security_(call, window, host) {}

std::uint8_t TreeAppWindow::Init() {
  if (module_.errors != nullptr) module_.errors->SetProcedureName(menu::kMenuProcedure);
  // Read before SetPROCESO below replaces it with the menu's own name; ReopenAtCallingProcess
  // needs the caller's.
  LOC.PROCESOANT = host_.KPZ.PROCESO();
  if (host_.THREAD != nullptr) SetRequest(host_.THREAD->GlobalRequest());
  if (const std::uint8_t result = WindowManager::Init(); result != gh71::level::kBenign) {
    return result;
  }
  SetFirstField(kButton1);
  if (host_.THREAD != nullptr) SetVCRRequest(host_.THREAD->VCRRequest());
  SetErrors(module_.errors);
  AddItem(toolbar_);
  if (host_.THREAD != nullptr) {
    host_.THREAD->SetGlobalRequest(0);
    host_.THREAD->SetGlobalResponse(0);
  }
  AddItem(module_.translator);
  host_.KPZ.SetPROCESO(menu::kMenuProcedure);
  if (!host_.KPZ71.O_VERIFI(host_.KPZ.USUARIO(), host_.KPZ.APLICACION().View(), menu::kMenuProcedure)) {
    return gh71::level::kFatal;
  }
  // "0 means none of them": a sum that wrapped round in one byte would say none of a user who
  // has them, so it stops at 255.
  const unsigned rights = unsigned{host_.KPZ.A_ADI()} + host_.KPZ.A_MOD() + host_.KPZ.A_BOR() +
                          host_.KPZ.A_VERONLY();
  // Rights adding up to 256 would be stored as 0 without the cap, and Run would then force view
  // mode.
  LOC.DERECHOS = static_cast<std::uint8_t>(std::min(rights, 255u));

  Open(window_, nullptr);
  window_.SetProperty(kButton1, prop::kHide, 0);
  window_.SetProperty(kWindowControl, prop::kText, "Facturacion");
  // Just the first character counts: "S" or "SI" hides the button, while an empty value leaves it
  // shown.
  const std::string boton = host_.GLO.BOTON();
  if (!boton.empty() && boton[0] == 'S') {
    window_.SetProperty(kButton1, prop::kHide, 1);
    window_.SetProperty(kWindowControl, prop::k7A48, 16);
    window_.SetProperty(kWindowControl, prop::k7A47, 19);
  }
  window_.SetProperty(kWindowControl, prop::k7C86, 0);
  // An empty value still leaves its comma, so the five keep their places: A,,C,,E when the second
  // and fourth are empty.
  LOC.PARAMETROS = host_.GLO.USUARIO() + "," + host_.GLO.PASSWORD() + "," +
                   std::string(host_.KPZ.PASO().View()) + "," + host_.GLO.GRUPO() + "," +
                   host_.GLO.COMPANIA();
  list_.Free();
  LOC.VERIFICA = host_.KPZ71.LEERSPR(host_.KPZ.APLICACION().View(), menu::kMenuProcedure);
  catalogue_.CargarMenu();
  tree_.ContraerTodo();
  LOC.OCULTAARBOL = host_.KPZ.OCULTAARBOL();
  window_.Alert(qx::runtime::key::kAltF12);
  window_.SetProperty(kList1, prop::k7CFD, 10);
  security_.Apply(Request());
  window_.Alert(qx::runtime::key::kAltF11);
  SetAlerts();
  qx::runtime::Notify(1, 1, 0);
  // Comes after the load and the collapse, since it searches the filled list and its expansion
  // must be the last change to the tree.
  ReopenAtCallingProcess();
  return gh71::level::kBenign;
}

// The tree opens expanded at the entry of the procedure the menu was called from, when the
// list has one; otherwise it stays collapsed with row 1 current.
void TreeAppWindow::ReopenAtCallingProcess() {
  if (LOC.PROCESOANT.IsBlank()) return;
  const std::string key = LOC.PROCESOANT.Upper();  // of at most 25, no trailing spaces
  QPRC.PROCEDIMIENTO = key;
  if (!list_.GetByKey(key)) return;
  // Kept as a number because the expansion works on the same list; the entry is fetched again by
  // it afterwards.
  const std::int32_t position = list_.Position();
  tree_.ExpandirTodo();
  if (list_.Get(position)) window_.Select(kList1, position);
}

std::uint8_t TreeAppWindow::Kill() {
  // When the base does not end benignly, the list and the procedure name stay as they are.
  if (const std::uint8_t result = WindowManager::Kill(); result != gh71::level::kBenign) {
    return result;
  }
  list_.Free();
  if (module_.errors != nullptr) module_.errors->SetProcedureName();
  return gh71::level::kBenign;
}

// A user with none of the four rights only views, whatever the request.
std::uint8_t TreeAppWindow::Run(std::uint16_t number, std::uint8_t request) {
  // Relies on Init having set DERECHOS; any value from 1 to 255 passes the request on unchanged.
  return WindowManager::Run(number, LOC.DERECHOS == 0 ? gh71::request::kView : request);
}

}  // namespace qxdrm::window
