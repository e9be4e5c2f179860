// What activating an entry of the menu does: start a sibling's procedure on a new thread
// through the procedure table, close the menu, start or call a help procedure, or run the
// administration executable; and hide the menu after a launch when the user's flag asks for
// it. The menu never waits for what it starts.
#pragma once

#include <cstdint>

#include "qx/runtime/window.h"
#include "qx/text.h"
#include "qxdrm/host/globals.h"
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::launch {

// The variables of the call that launching reads and writes.
struct LaunchVariables {
  std::int32_t& HILO;                 // LOC:HILO, the thread of the procedure last started
  const qx::Text<1>& OCULTAARBOL;     // LOC:OCULTAARBOL, "1" hides the menu after a launch
  const qx::Text<255>& PARAMETROS;    // LOC:PARAMETROS, the administration parameters
  qx::Text<255>& PROGRAMA;            // LOC:PROGRAMA
  qx::Text<255>& COMANDO;             // LOC:COMANDO
};

// Stack of every procedure the menu starts on a thread of its own.
inline constexpr std::uint32_t kProcedureStack = 25000;

class Launcher {
 public:
  Launcher(menu::MenuList& qprc, const LaunchVariables& loc, qx::runtime::Window& window,
           host::GloGlobals& glo)
      : list_(qprc), QPRC(qprc.Current()), LOC(loc), window_(window), GLO(glo) {}

  // Activates the entry in the current record.
  void EjecutarOpcion();
  // The procedure table.
  void EjecutarProcedimiento();
  // Hides the menu window and tells the application's thread 1 which thread has the work.
  void OcultarArbol();
  // Starts a help browser on its own thread (into LOC:HILO), or calls GenAyuda on this one
  // with the whole list; any other key does nothing.
  void EjecutarAyuda();
  // Runs the administration program, for the administration key only, without a shell; the
  // command line carries the password and reaches no journal or log.
  void EjecutarAdministracion();

 private:
  menu::MenuList& list_;
  menu::MenuEntry& QPRC;
  LaunchVariables LOC;
  qx::runtime::Window& window_;
  host::GloGlobals& GLO;
};

}  // namespace qxdrm::launch
