/*
 * Entry points of the QXHNT module: INIT, KILL and one procedure, journalled and optionally shown
 * by the shared helpers.
 */
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

void QxhntInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QXHNT", errors, settings);
}
void QxhntKill() { qx::siblings::detail::EnterKill("QXHNT"); }

void QxhntBrwBat() { qx::siblings::detail::ProcedureCalled("QXHNT:BRWBAT"); }
