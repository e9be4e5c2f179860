/*
 * Entry points of the QXWK2 module, whose one procedure is journalled under the prefix WK2 instead
 * of QXWK2.
 */
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::detail::ProcedureCalled;

void Qxwk2Init(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QXWK2", errors, settings);
}
void Qxwk2Kill() { qx::siblings::detail::EnterKill("QXWK2"); }

void Wk2BrwLgj() { ProcedureCalled("WK2:BRWLGJ"); }
