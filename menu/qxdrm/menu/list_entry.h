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

// Copies the twelve fields of one form of an entry to the other (the fixed record and the
// list's entry), in the record's order: the numbers as they are, each of the four texts
// through `text(from_field, to_field)`, which knows how each form holds a text.
template <typename From, typename To, typename TextCopy>
constexpr void CopyFields(const From& from, To& to, TextCopy&& text) {
  text(from.TEXTO, to.TEXTO);
  to.NORMALFG = from.NORMALFG;
  to.NORMALBG = from.NORMALBG;
  to.SELECTEDFG = from.SELECTEDFG;
  to.SELECTEDBG = from.SELECTEDBG;
  to.ICONO = from.ICONO;
  to.LEVEL = from.LEVEL;
  to.BOTON = from.BOTON;
  to.ORDEN = from.ORDEN;
  text(from.PROCEDIMIENTO, to.PROCEDIMIENTO);
  text(from.PROCESO, to.PROCESO);
  text(from.MODULO, to.MODULO);
}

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

  // A fixed record with the same fields: the menu's own (MenuEntry), or the help module's.
  template <typename Record>
  void CopyTo(Record& record) const {
    CopyFields(*this, record, [](const auto& text, auto& field) { field = text.View(); });
  }
};
static_assert(sizeof(ListEntry) == 64);

}  // namespace qxdrm::menu
