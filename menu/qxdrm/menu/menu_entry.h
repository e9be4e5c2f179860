// One node of the tree menu: the record QPRC, its twelve fields in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qx/text.h"

namespace qxdrm::menu {

struct MenuEntry {
  qx::Text<100> TEXTO;             // label of the tree row
  std::int32_t NORMALFG = 0;       // colours: blue-green-red, lowest byte red; -1 = none
  std::int32_t NORMALBG = 0;
  std::int32_t SELECTEDFG = 0;
  std::int32_t SELECTEDBG = 0;
  std::int32_t ICONO = 0;          // 0 = no icon
  std::int32_t LEVEL = 0;          // |LEVEL| is the depth; negative marks a collapsed branch
  std::uint8_t BOTON = 0;          // activation gate: position in GLO:BOTON, 0 = none
  qx::Text<3> ORDEN;               // "001" for the first entry of the finished list
  qx::Text<255> PROCEDIMIENTO;     // procedure key, stored upper-cased
  qx::Text<30> PROCESO;            // process code, carried for the help module
  qx::Text<30> MODULO;             // functional group: decides what activation does
};

// The fields lie where the help module's view of an entry has them, back to back (443 bytes,
// see qx/siblings/help_menu.h); in memory the record ends with one byte of padding. The help
// module is handed records of its own form, made from the list's entries.
static_assert(offsetof(MenuEntry, TEXTO) == 0);
static_assert(offsetof(MenuEntry, NORMALFG) == 100);
static_assert(offsetof(MenuEntry, NORMALBG) == 104);
static_assert(offsetof(MenuEntry, SELECTEDFG) == 108);
static_assert(offsetof(MenuEntry, SELECTEDBG) == 112);
static_assert(offsetof(MenuEntry, ICONO) == 116);
static_assert(offsetof(MenuEntry, LEVEL) == 120);
static_assert(offsetof(MenuEntry, BOTON) == 124);
static_assert(offsetof(MenuEntry, ORDEN) == 125);
static_assert(offsetof(MenuEntry, PROCEDIMIENTO) == 128);
static_assert(offsetof(MenuEntry, PROCESO) == 383);
static_assert(offsetof(MenuEntry, MODULO) == 413);
static_assert(offsetof(MenuEntry, MODULO) + sizeof(MenuEntry::MODULO) == 443);

}  // namespace qxdrm::menu
