// Everything outside the module that a TreeApp call reaches, in one place.
#pragma once

#include "qxdrm/host/globals.h"
#include "qxdrm/host/security.h"
#include "qxdrm/host/system_variables.h"
#include "qxdrm/host/thread_globals.h"

namespace qxdrm::host {

// Named after the modules and globals they stand for, so that KPZ:USUARIO reads KPZ.USUARIO().
struct Services {
  SecurityService& KPZ71;
  KpzGlobals& KPZ;
  GloGlobals& GLO;
  SystemVariables& QXRB;
  // Last, so that a catalogue test may leave it out: only the window reaches these.
  ThreadGlobals* THREAD = nullptr;
};

}  // namespace qxdrm::host
