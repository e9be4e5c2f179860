// The events of the menu window: the window's own, a new selection in the tree list, and the
// controls the user accepts.
#include "qxdrm/window/tree_app_window.h"

namespace qxdrm::window {

std::uint8_t TreeAppWindow::TakeWindowEvent() { return WindowManager::TakeWindowEvent(); }
std::uint8_t TreeAppWindow::TakeNewSelection() { return WindowManager::TakeNewSelection(); }
std::uint8_t TreeAppWindow::TakeAccepted() { return WindowManager::TakeAccepted(); }
std::uint8_t TreeAppWindow::DefineSecurity(std::uint8_t result) { return result; }
std::uint8_t TreeAppWindow::TakeListAccepted(std::uint8_t result) { return result; }

}  // namespace qxdrm::window
