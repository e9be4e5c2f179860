#include "qxdrm/window/bindings.h"

#include <algorithm>
#include <string>

namespace qxdrm::window {
namespace {

// Written over a row that may hold one of an earlier menu: the text, mostly the same, is
// compared and copied only where it differs, into the room the row has. Inlined into the
// snapshot's pass over every row, where a call per row costs more than the row.
[[gnu::always_inline]] inline void FillFrom(const menu::ListEntry& e,
                                            qx::runtime::RowSnapshot& out) {
  const std::string_view text = e.TEXTO.View();
  if (out.text != text) out.text.assign(text);
  out.normal_fg = e.NORMALFG;
  out.normal_bg = e.NORMALBG;
  out.selected_fg = e.SELECTEDFG;
  out.selected_bg = e.SELECTEDBG;
  out.icon = e.ICONO;
  out.level = e.LEVEL;
}

// QPRC's fields in the record's order; FillFields gives them in the same.
constexpr std::string_view kFieldNames[] = {
    "QPRC:TEXTO", "QPRC:NORMALFG", "QPRC:NORMALBG", "QPRC:SELECTEDFG", "QPRC:SELECTEDBG",
    "QPRC:ICONO", "QPRC:LEVEL",    "QPRC:BOTON",    "QPRC:ORDEN",      "QPRC:PROCEDIMIENTO",
    "QPRC:PROCESO", "QPRC:MODULO"};

}  // namespace

std::span<const std::string_view> MenuRows::FieldNames() const { return kFieldNames; }

void MenuRows::FillFields(std::int32_t row, std::vector<std::string>& out) const {
  out.clear();
  if (row < 1 || row > list_.Count()) return;
  const menu::ListEntry& e = list_.Entries()[static_cast<std::size_t>(row - 1)];
  const auto number = [](std::int32_t n) { return std::to_string(n); };
  out = {std::string(e.TEXTO.View()),    number(e.NORMALFG),
         number(e.NORMALBG),             number(e.SELECTEDFG),
         number(e.SELECTEDBG),           number(e.ICONO),
         number(e.LEVEL),                number(e.BOTON),
         std::string(e.ORDEN.View()),    std::string(e.PROCEDIMIENTO.View()),
         std::string(e.PROCESO.View()),  std::string(e.MODULO.View())};
}

qx::runtime::RowSnapshot MenuRows::Row(std::int32_t row) const {
  qx::runtime::RowSnapshot out;
  FillRow(row, out);
  return out;
}

void MenuRows::FillRow(std::int32_t row, qx::runtime::RowSnapshot& out) const {
  if (row < 1 || row > list_.Count()) {
    out = {};
    return;
  }
  FillFrom(list_.Entries()[static_cast<std::size_t>(row - 1)], out);
}

// One pass over the entries.
void MenuRows::FillRows(std::span<qx::runtime::RowSnapshot> out) const {
  const std::span<const menu::ListEntry> entries = list_.Entries();
  const std::size_t filled = std::min(out.size(), entries.size());
  for (std::size_t i = 0; i < filled; ++i) FillFrom(entries[i], out[i]);
  for (std::size_t i = filled; i < out.size(); ++i) out[i] = {};
}

}  // namespace qxdrm::window
