#include "qxdrm/launch/launcher.h"

namespace qxdrm::launch {

void Launcher::EjecutarOpcion() {}
void Launcher::EjecutarProcedimiento() {}
void Launcher::OcultarArbol() {}
void Launcher::EjecutarAyuda() {}
void Launcher::EjecutarAdministracion() {}

}  // namespace qxdrm::launch
