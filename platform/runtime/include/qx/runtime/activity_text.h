// What the status line says of work the runtime reports, in the application's language, UTF-8:
// "Iniciado PUDR:LIQCNV en el hilo 5", "PUDR:LIQCNV terminó (hilo 5)", "RvJEL.exe terminó
// con 0", "No se pudo iniciar RvJEL.exe: no está en la carpeta del programa ni en el PATH".
// One wording for every front end and the host.
#pragma once

#include <string>

#include "qx/runtime/presenter.h"

namespace qx::runtime {

std::string ActivityText(const Activity& activity);

}  // namespace qx::runtime
