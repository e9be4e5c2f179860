// Everything one TreeApp call owns: its procedure-level variables, its menu list and the two
// lists it hands to the security service. Created when the call starts, gone when it returns;
// every routine of the call works on this set and no other.
#pragma once

#include <cstdint>

#include "qx/text.h"
#include "qxdrm/host/security.h"
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::window {

// LOC: the procedure-level variables, with their initial values.
struct TreeAppVariables {
  qx::Text<255> FIND;            // search text; the value of control 6
  std::uint8_t EXACT = 0;        // exact-search flag; the value of control 5
  std::int32_t FILA = 0;         // current row of the tree list
  std::int32_t SELECCION = 0;    // row of the tree list when it is accepted
  std::int32_t HILO = 0;         // thread of the procedure last started, 0 when none
  qx::Text<1> OCULTAARBOL;       // "1" hides the menu while a started procedure runs
  qx::Text<1> VERIFICA;          // "1" puts each help and administration entry to the service
  qx::Text<1> VERIFICACTL;       // "1" switches control security on
  std::uint8_t DERECHOS = 0;     // sum of the four rights flags; 0 = none of them
  qx::Text<25> PROCESOANT;       // KPZ:PROCESO as it was when the menu was called
  qx::Text<255> PARAMETROS;      // parameters of the administration executable
  qx::Text<255> PROGRAMA;        // name of the administration executable
  qx::Text<255> COMANDO;         // its command line
  qx::Text<255> NOMBREPROC;      // the procedure key with its colons as underscores
};

// The answer of LEERSCC for one control: two one-character texts in one group.
struct ControlAnswer {
  qx::Text<1> SCCNOEJEC;
  qx::Text<1> SCCVER;
};

struct TreeAppCall {
  TreeAppVariables LOC;
  ControlAnswer SCC;
  menu::MenuList QPRC;           // the rows of controls 2 and 7
  host::ControlsList controls;   // the controls that control security covers
  host::FieldsList fields;       // never filled; handed to KPZ045
};

}  // namespace qxdrm::window
