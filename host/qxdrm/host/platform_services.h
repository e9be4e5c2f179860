// The host services as the real platform answers them: the host library's globals, the
// security service KPZ71 and QXRB's system variables.
#pragma once

#include "qxdrm/host/services.h"

namespace qxdrm::host {

// One set for the whole process; safe from any thread, as what it reaches is.
const Services& PlatformServices();

}  // namespace qxdrm::host
