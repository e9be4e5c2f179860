#include "qxdrm/window/control_security.h"

namespace qxdrm::window {

void ControlSecurity::Apply(std::uint8_t) {}

}  // namespace qxdrm::window
