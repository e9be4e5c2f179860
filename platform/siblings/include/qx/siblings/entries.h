// INIT and KILL of the dependency modules other than the host library, exported as the
// module's name, a colon and the entry's name. INIT takes the host's error handler and
// settings object, either of which may be null; neither entry returns anything.
#pragma once

#include "gh71/classes.h"
#include "qx/runtime/symbol.h"

#define QX_DECLARE_MODULE_ENTRIES(Name, NAME)                                     \
  extern "C" void Name##Init(gh71::ErrorClass* errors, gh71::INIClass* settings) \
      QX_SYMBOL(#NAME ":INIT");                                                   \
  extern "C" void Name##Kill() QX_SYMBOL(#NAME ":KILL");

QX_DECLARE_MODULE_ENTRIES(Qxwk2, QXWK2)
QX_DECLARE_MODULE_ENTRIES(Qxdr, QXDR)
QX_DECLARE_MODULE_ENTRIES(Qx1dr, QX1DR)
QX_DECLARE_MODULE_ENTRIES(Qx2dr, QX2DR)
QX_DECLARE_MODULE_ENTRIES(Kpz71, KPZ71)
QX_DECLARE_MODULE_ENTRIES(Qxfe, QXFE)
QX_DECLARE_MODULE_ENTRIES(Vuna0, VUNA0)
QX_DECLARE_MODULE_ENTRIES(Dyv, DYV)
QX_DECLARE_MODULE_ENTRIES(Qxhnt, QXHNT)
QX_DECLARE_MODULE_ENTRIES(Vuna2, VUNA2)
QX_DECLARE_MODULE_ENTRIES(Qxrb, QXRB)
