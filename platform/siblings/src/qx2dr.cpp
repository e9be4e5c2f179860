/*
 * Entry points of the QX2DR module: INIT and KILL go to the shared hooks, and each procedure
 * journals its name and, with procedure windows on, waits for its window to close.
 */
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::detail::ProcedureCalled;

void Qx2drInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QX2DR", errors, settings);
}
void Qx2drKill() { qx::siblings::detail::EnterKill("QX2DR"); }

void Qx2drRptCnvCptv() { ProcedureCalled("QX2DR:RPTCNVCPTV"); }
void Qx2drRptCptv() { ProcedureCalled("QX2DR:RPTCPTV"); }
void Qx2drRptCvrv() { ProcedureCalled("QX2DR:RPTCVRV"); }
void Qx2drWinCnv() { ProcedureCalled("QX2DR:WINCNV"); }
void Qx2drWinCvrv() { ProcedureCalled("QX2DR:WINCVRV"); }
