#include "qxdrm/module/exports.h"
#include "qxdrm/module/module_objects.h"

void QxdrmTreeApp() { qxdrm::module::ThreadErrorStatus(); }
