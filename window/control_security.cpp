#include "qxdrm/window/control_security.h"

#include <iterator>
#include <string>
#include <string_view>

#include "qx/cp1252.h"
#include "qx/runtime/constants.h"
#include "qxdrm/window/tree_app_definition.h"
#include "qxdrm/window/tree_app_window.h"

namespace qxdrm::window {
namespace {

namespace prop = qx::runtime::prop;

struct CoveredControl {
  std::string_view name;  // as the security service files it, case and all
  std::int32_t control;
};

// In the order they are listed for the definition tool and put to the service.
constexpr CoveredControl kCoveredControls[] = {
    {"?Button1", kButton1}, {"?loc:find", kFind}, {"?Button7", kButton7},
    {"?Button4", kButton4}, {"?Button8", kButton8},
};

}  // namespace

void ControlSecurity::Apply(std::uint8_t request) {
  TreeAppVariables& LOC = call_.LOC;
  ControlAnswer& SCC = call_.SCC;
  const qx::Text<12> aplicacion = host_.KPZ.APLICACION();

  listed_ = false;
  LOC.VERIFICACTL = host_.KPZ71.LEERSPR(aplicacion.View(), menu::kMenuProcedure);
  if (LOC.VERIFICACTL != "1") return;
  for (const CoveredControl& covered : kCoveredControls) {
    // The two characters of the answer fill the two one-character fields in turn; a shorter
    // answer leaves the rest blank.
    const std::string answer = host_.KPZ71.LEERSCC(aplicacion.View(), menu::kMenuProcedure,
                                                   covered.name, host_.KPZ.GRUPO().View());
    const std::string_view text(answer);
    SCC.SCCNOEJEC = text.substr(0, 1);
    SCC.SCCVER = text.size() > 1 ? text.substr(1, 1) : std::string_view();

    if (SCC.SCCNOEJEC == "1") {
      const bool disable = SCC.SCCVER.Upper() == "D";
      window_.SetProperty(covered.control, disable ? prop::kDisable : prop::kHide, 1);
    }
    // A control answered "2" is only disabled, and only when the menu was called to change.
    if (SCC.SCCNOEJEC == "2" && request == gh71::request::kChange && !SCC.SCCVER.IsBlank()) {
      window_.SetProperty(covered.control, prop::kDisable, 1);
    }
  }
}

host::ControlsList& ControlSecurity::Covered() {
  if (!listed_) {
    call_.controls.clear();
    call_.controls.reserve(std::size(kCoveredControls));
    for (const CoveredControl& covered : kCoveredControls) call_.controls.push_back({covered.name});
    listed_ = true;
  }
  return call_.controls;
}

}  // namespace qxdrm::window
