// A caller of the installed kit, compiled by the install test with pkg-config's flags alone:
// the module's entry point names and the runtime's presenter interface, linked and run.
#include <cstdio>

#include "qx/runtime/presenter.h"
#include "qxdrm/module/exports.h"

int main() {
  using namespace qxdrm::module;
  qx::runtime::SetPresenter(nullptr);
  const bool posted = qx::runtime::PostInput(7, qx::runtime::Input{});
  std::printf("%s %s %s: %s\n", kInitSymbol, kKillSymbol, kTreeAppSymbol,
              posted ? "posted to window 7" : "no window 7 to post to");
  return posted ? 1 : 0;
}
