/*
 * Entry points of the VUNA2 module: INIT and KILL run its hooks, and two procedures journal their
 * calls and may show a window.
 */
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::detail::ProcedureCalled;

void Vuna2Init(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("VUNA2", errors, settings);
}
void Vuna2Kill() { qx::siblings::detail::EnterKill("VUNA2"); }

void Vuna2BrwIpf() { ProcedureCalled("VUNA2:BRWIPF"); }
void Vuna2BrwTrf() { ProcedureCalled("VUNA2:BRWTRF"); }
