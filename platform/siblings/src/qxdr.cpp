#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::detail::JournalCalled;

void QxdrInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QXDR", errors, settings);
}
void QxdrKill() { qx::siblings::detail::EnterKill("QXDR"); }

void QxdrWinActEmpv() { JournalCalled("QXDR:WINACTEMPV"); }
void QxdrWinCompMlcMlq() { JournalCalled("QXDR:WINCOMPMLC_MLQ"); }
void QxdrWinFacImp() { JournalCalled("QXDR:WINFACIMP"); }
void QxdrWinGenNvnv() { JournalCalled("QXDR:WINGENNVNV"); }
void QxdrWndNvnv() { JournalCalled("QXDR:WNDNVNV"); }

void PudrCierreCnv() { JournalCalled("PUDR:CIERRECNV"); }
void PudrLiqCnv() { JournalCalled("PUDR:LIQCNV"); }
void PudrMnu() { JournalCalled("PUDR:MNU"); }
void PudrWinDisHoras() { JournalCalled("PUDR:WINDISHORAS"); }
void PudrWinFacImpForm() { JournalCalled("PUDR:WINFACIMPFORM"); }
void PudrWinSoporte() { JournalCalled("PUDR:WINSOPORTE"); }
