#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::detail::JournalCalled;

void Qx1drInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QX1DR", errors, settings);
}
void Qx1drKill() { qx::siblings::detail::EnterKill("QX1DR"); }

void Qx1drBrwCcov() { JournalCalled("QX1DR:BRWCCOV"); }
void Qx1drBrwCnv() { JournalCalled("QX1DR:BRWCNV"); }
void Qx1drBrwCnvr() { JournalCalled("QX1DR:BRWCNVR"); }
void Qx1drBrwCnvZo() { JournalCalled("QX1DR:BRWCNVZO"); }
void Qx1drBrwCptv() { JournalCalled("QX1DR:BRWCPTV"); }
void Qx1drBrwCpv() { JournalCalled("QX1DR:BRWCPV"); }
void Qx1drWndDupCnv() { JournalCalled("QX1DR:WNDDUPCNV"); }
