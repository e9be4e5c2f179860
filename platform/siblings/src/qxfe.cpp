// QXFE gives the menu nothing but its INIT and KILL.
#include "qx/siblings/entries.h"
#include "support.h"

void QxfeInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QXFE", errors, settings);
}
void QxfeKill() { qx::siblings::detail::EnterKill("QXFE"); }
