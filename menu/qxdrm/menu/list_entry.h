// One entry as the menu list keeps it: the record's numbers as they are, its four texts by
// their used bytes. The catalogue's entries are a few dozen bytes of text in fields 415 wide,
// so the list keeps what is used and makes the fixed record (MenuEntry) only where one is
// needed: the current record, and the records handed to the help module.
#pragma once

#include <cstdint>

#include "qx/text.h"
#include "qx/text_ref.h"
#include "qxdrm/menu/menu_entry.h"

namespace qxdrm::menu {

// The record's fields in an order that leaves no padding (64 bytes), the text the search
// reads for every entry first, where its reference never straddles two cache lines.
struct ListEntry {
  qx::TextRef<100> TEXTO;
  qx::TextRef<255> PROCEDIMIENTO;
  qx::TextRef<30> PROCESO;
  qx::TextRef<30> MODULO;
  std::int32_t NORMALFG = 0;
  std::int32_t NORMALBG = 0;
  std::int32_t SELECTEDFG = 0;
  std::int32_t SELECTEDBG = 0;
  std::int32_t ICONO = 0;
  std::int32_t LEVEL = 0;
  std::uint8_t BOTON = 0;
  qx::Text<3> ORDEN;

  // The fixed record with the same fields.
  void CopyTo(MenuEntry& record) const {
    record.TEXTO = TEXTO.View();
    record.NORMALFG = NORMALFG;
    record.NORMALBG = NORMALBG;
    record.SELECTEDFG = SELECTEDFG;
    record.SELECTEDBG = SELECTEDBG;
    record.ICONO = ICONO;
    record.LEVEL = LEVEL;
    record.BOTON = BOTON;
    record.ORDEN = ORDEN;
    record.PROCEDIMIENTO = PROCEDIMIENTO.View();
    record.PROCESO = PROCESO.View();
    record.MODULO = MODULO.View();
  }
};
static_assert(sizeof(ListEntry) == 64);

}  // namespace qxdrm::menu
