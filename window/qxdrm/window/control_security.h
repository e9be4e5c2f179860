// Control-level security: the five covered controls of the menu window hidden or disabled for
// the user's group, applied once while the window initialises. Their names also go to the
// controls list, which the security-definition tool receives.
#pragma once

#include <cstdint>

#include "qx/runtime/window.h"
#include "qxdrm/host/services.h"
#include "qxdrm/window/tree_app_call.h"

namespace qxdrm::window {

class ControlSecurity {
 public:
  ControlSecurity(TreeAppCall& call, qx::runtime::Window& window, const host::Services& host)
      : call_(call), window_(window), host_(host) {}

  // `request` is the window manager's request, as the host's GlobalRequest gave it.
  void Apply(std::uint8_t request);
  // The controls list of the call, which the definition tool edits: the covered controls'
  // names, whether security is on or not, as Apply left it. Made the first time it is asked
  // for after Apply (most menus never open the tool); then as the tool left it.
  host::ControlsList& Covered();

 private:
  TreeAppCall& call_;
  qx::runtime::Window& window_;
  const host::Services& host_;
  bool listed_ = false;
};

}  // namespace qxdrm::window
