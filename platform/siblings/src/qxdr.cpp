/*
 * Entry points under two prefixes, QXDR and PUDR, all passing a fixed name to the shared helpers
 * that journal the call and may show a window.
 */
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::detail::ProcedureCalled;

void QxdrInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QXDR", errors, settings);
}
void QxdrKill() { qx::siblings::detail::EnterKill("QXDR"); }

void QxdrWinActEmpv() { ProcedureCalled("QXDR:WINACTEMPV"); }
// The string, not the function's name, is what the journal and window show, so its underscore
// matters.
void QxdrWinCompMlcMlq() { ProcedureCalled("QXDR:WINCOMPMLC_MLQ"); }
void QxdrWinFacImp() { ProcedureCalled("QXDR:WINFACIMP"); }
void QxdrWinGenNvnv() { ProcedureCalled("QXDR:WINGENNVNV"); }
void QxdrWndNvnv() { ProcedureCalled("QXDR:WNDNVNV"); }

void PudrCierreCnv() { ProcedureCalled("PUDR:CIERRECNV"); }
void PudrLiqCnv() { ProcedureCalled("PUDR:LIQCNV"); }
void PudrMnu() { ProcedureCalled("PUDR:MNU"); }
void PudrWinDisHoras() { ProcedureCalled("PUDR:WINDISHORAS"); }
void PudrWinFacImpForm() { ProcedureCalled("PUDR:WINFACIMPFORM"); }
void PudrWinSoporte() { ProcedureCalled("PUDR:WINSOPORTE"); }
