// The events of the menu window: the window's own, a new selection in the tree list, and the
// controls the user accepts.
#include <string>
#include <string_view>

#include "gh71/window_manager.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/message.h"
#include "qx/runtime/threads.h"
#include "qxdrm/launch/launcher.h"
#include "qxdrm/launch/procedures.h"
#include "qxdrm/window/tree_app_definition.h"
#include "qxdrm/window/tree_app_window.h"

namespace qxdrm::window {
namespace {

namespace prop = qx::runtime::prop;
namespace event = qx::runtime::event;
namespace key = qx::runtime::key;
namespace button = qx::runtime::button;
using qx::runtime::kWindowControl;

// Where an operation stops handling an event instead of passing the base's result on.
constexpr std::uint8_t kStop = gh71::level::kNotify;

// The tree list keeps these margins to the window's edges when the window is resized.
constexpr std::int32_t kTreeWidthMargin = 9;
constexpr std::int32_t kTreeHeightMargin = 89;

// The security service's tool for the fields of a procedure, and the procedures it files
// them under.
constexpr std::string_view kModuleName = "Qxdrm";
constexpr std::string_view kDefinitionTool = "KPZ045";

// The question ends with the menu's procedure name.
constexpr std::string_view kDefineSecurityQuestion =
    "Define Seguridad en Qxdrm| para el Procedimiento :| ? ";
constexpr std::string_view kDefineSecurityCaption = "QXDRM VERSION ";
constexpr std::int32_t kDefineSecurityStyle = 2;

// Pressed before the posted accepted event of the exact choice in the drop-down list; the
// window does not alert it, so it reaches no operation of ours.
constexpr std::int32_t kExactChoiceKey = 5;

}  // namespace

std::uint8_t TreeAppWindow::TakeWindowEvent() {
  const std::int32_t current = window_.Event();
  if (current == event::kSized) {
    FitTreeList();
  } else if (current == event::kUser) {
    TakeHostEvent();
  }

  const std::uint8_t result = WindowManager::TakeWindowEvent();

  if (current == event::kAlertKey) {
    const std::int32_t pressed = window_.KeyCode();
    if (pressed == key::kAltF11) {
      TraerFormulario();
    } else if (pressed == key::kAltF12) {
      return DefineSecurity(result);
    }
  } else if (current == event::kShowMenu) {
    window_.SetProperty(kWindowControl, prop::kHide, 0);
    window_.Display();
  }
  return result;
}

void TreeAppWindow::FitTreeList() {
  const qx::runtime::Rect outer = window_.Position(kWindowControl);
  qx::runtime::Rect tree = window_.Position(kList1);
  tree.width = outer.width - kTreeWidthMargin;
  tree.height = outer.height - kTreeHeightMargin;
  window_.SetPosition(kList1, tree);
}

// The two properties are set around the showing exactly as the host's window expects them,
// and again when the menu was already shown.
void TreeAppWindow::TakeHostEvent() {
  if (host_.GLO.QVARIA_AT_317() == 0) return;
  window_.SetProperty(kWindowControl, prop::k7A47, 19);
  window_.SetProperty(kWindowControl, prop::k7A48, 16);
  if (window_.PropertyNumber(kWindowControl, prop::kHide) == 1) {
    window_.SetProperty(kWindowControl, prop::k7A47, 17);
    window_.SetProperty(kWindowControl, prop::k7A48, 1);
    window_.SetProperty(kWindowControl, prop::kHide, 0);
  }
  window_.SetProperty(kWindowControl, prop::k7A47, 19);
  window_.SetProperty(kWindowControl, prop::k7A48, 16);
  window_.SetProperty(kWindowControl, prop::k7C97, 1);
}

void TreeAppWindow::TraerFormulario() {
  LOC.NOMBREPROC = menu::kMenuProcedure;
  for (std::size_t i = 0; i < LOC.NOMBREPROC.kWidth; ++i) {
    if (LOC.NOMBREPROC[i] == ':') LOC.NOMBREPROC[i] = '_';
  }
  host_.KPZ71.O_TRAERTF(LOC.NOMBREPROC.Trimmed(), host_.KPZ.APLICACION().View(), kModuleName,
                        menu::kMenuProcedure);
}

// KPZ045 runs here, on the menu's thread: the menu's events wait until its window closes.
std::uint8_t TreeAppWindow::DefineSecurity(std::uint8_t result) {
  const std::string caption =
      std::string(kDefineSecurityCaption) + std::string(host_.KPZ.CNFOPCION().Trimmed());
  const std::string question = std::string(kDefineSecurityQuestion) + menu::kMenuProcedure;
  const std::int32_t answer = qx::runtime::Message(
      question, caption, qx::runtime::Icon::kExclamation,
      button::kYes + button::kCancel, button::kCancel, kDefineSecurityStyle);
  if (answer == button::kYes) {
    host_.KPZ.SetPROCESO(menu::kMenuProcedure);
    if (!host_.KPZ71.O_VERIFI(host_.KPZ.USUARIO(), host_.KPZ.APLICACION().View(),
                              kDefinitionTool)) {
      return kStop;
    }
    host_.KPZ71.KPZ045(security_.Covered(), call_.fields);
  } else if (answer == button::kCancel) {
    return kStop;
  }
  return result;
}

std::uint8_t TreeAppWindow::TakeNewSelection() {
  const std::uint8_t result = WindowManager::TakeNewSelection();
  if (window_.Field() == kList1) {
    LOC.FILA = window_.PropertyNumber(kList1, prop::kSelected);
    // A row that names no entry leaves the current record as it was, and the search entry
    // shows that record's text.
    static_cast<void>(list_.Get(LOC.FILA));
    LOC.FIND = QPRC.TEXTO.Trimmed();
    window_.Display();
  }
  return result;
}

std::uint8_t TreeAppWindow::TakeAccepted() {
  const std::uint8_t result = WindowManager::TakeAccepted();
  switch (window_.Accepted()) {
    case kButton1:
      Update();
      // The batch browser runs on its own; the menu keeps nothing of it.
      static_cast<void>(qx::runtime::Start(launch::BatchBrowser(), launch::kProcedureStack));
      Reset(0);
      break;
    case kList1:
      return TakeListAccepted(result);
    case kFind:
      tree_.BuscarOpcion();
      break;
    case kList2:
      TakeDropListAccepted();
      break;
    case kButton7:
      Update();
      tree_.ExpandirTodo();
      LOC.FILA = 1;
      static_cast<void>(list_.Get(LOC.FILA));
      window_.Display();
      break;
    case kButton4:
      Update();
      launcher_.OcultarArbol();  // the hide step without its conditions
      break;
    case kButton8:
      Update();
      tree_.ContraerTodo();
      break;
    default:  // 3, 4 and 5, and events without a control: nothing to do
      break;
  }
  return result;
}

std::uint8_t TreeAppWindow::TakeListAccepted(std::uint8_t result) {
  LOC.SELECCION = window_.Choice(kList1);
  if (!list_.Get(LOC.SELECCION)) return kStop;
  launcher_.EjecutarOpcion();
  window_.Select(kList1, LOC.SELECCION);
  window_.SetProperty(kWindowControl, prop::k7C86, 10);
  window_.Display();
  Update();
  return result;
}

// The drop-down list shows every entry in list order, so its row is a position in the list;
// once every branch is expanded, the tree shows that entry at the same row.
void TreeAppWindow::TakeDropListAccepted() {
  tree_.ExpandirTodo();
  const std::int32_t row = window_.Choice(kList2);
  static_cast<void>(list_.Get(row));
  window_.Select(kList1, row);
  if (LOC.EXACT != 0) {
    window_.PressKey(kExactChoiceKey);
    window_.Post(event::kAccepted, kList1);
  }
}

}  // namespace qxdrm::window
