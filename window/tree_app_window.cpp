#include "qxdrm/window/tree_app_window.h"

#include "qx/runtime/constants.h"

namespace qxdrm::window {

inline constexpr const char* kProcedureName = "Qxdrm:TreeApp";

std::uint8_t TreeAppWindow::Init() {
  if (services_.errors != nullptr) services_.errors->SetProcedureName(kProcedureName);
  if (const std::uint8_t result = WindowManager::Init(); result != gh71::level::kBenign) {
    return result;
  }
  SetFirstField(1);
  SetErrors(services_.errors);
  AddItem(toolbar_);
  AddItem(services_.translator);
  Open(window_, nullptr);
  window_.SetProperty(qx::runtime::kWindowControl, qx::runtime::prop::kText, "Facturacion");
  return gh71::level::kBenign;
}

std::uint8_t TreeAppWindow::Kill() {
  if (const std::uint8_t result = WindowManager::Kill(); result != gh71::level::kBenign) {
    return result;
  }
  if (services_.errors != nullptr) services_.errors->SetProcedureName();
  return gh71::level::kBenign;
}

}  // namespace qxdrm::window
