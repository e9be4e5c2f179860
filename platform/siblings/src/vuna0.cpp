/*
 * Entry points of the VUNA0 module: INIT and KILL run its hooks, and its one procedure journals
 * its call.
 */
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

void Vuna0Init(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("VUNA0", errors, settings);
}
void Vuna0Kill() { qx::siblings::detail::EnterKill("VUNA0"); }

void Vuna0BrwPro() { qx::siblings::detail::ProcedureCalled("VUNA0:BRWPRO"); }
