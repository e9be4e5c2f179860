/*
 * Entry points of the QX1DR module, each handing its fixed name to the shared helpers; with
 * procedure windows on, a procedure returns only once its window is closed, so the caller's thread
 * waits.
 */
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::detail::ProcedureCalled;

void Qx1drInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QX1DR", errors, settings);
}
void Qx1drKill() { qx::siblings::detail::EnterKill("QX1DR"); }

void Qx1drBrwCcov() { ProcedureCalled("QX1DR:BRWCCOV"); }
void Qx1drBrwCnv() { ProcedureCalled("QX1DR:BRWCNV"); }
void Qx1drBrwCnvr() { ProcedureCalled("QX1DR:BRWCNVR"); }
void Qx1drBrwCnvZo() { ProcedureCalled("QX1DR:BRWCNVZO"); }
void Qx1drBrwCptv() { ProcedureCalled("QX1DR:BRWCPTV"); }
void Qx1drBrwCpv() { ProcedureCalled("QX1DR:BRWCPV"); }
void Qx1drWndDupCnv() { ProcedureCalled("QX1DR:WNDDUPCNV"); }
