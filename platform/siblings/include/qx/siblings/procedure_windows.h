// Whether the procedures the menu starts show a window of their own. On, each one opens a
// small window on its thread (its name, its thread number, its parameter and "Cerrar") and
// returns when it is closed, as a real procedure returns when the user is done with it; DYV's
// GenAyuda shows what it received the same way, on its caller's thread. Off (the default), each
// returns at once, as tests of the module want. The host turns it on.
#pragma once

namespace qx::siblings {

void SetProcedureWindows(bool on);
bool ProcedureWindows();

}  // namespace qx::siblings
