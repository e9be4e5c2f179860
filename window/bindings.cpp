#include "qxdrm/window/bindings.h"

namespace qxdrm::window {

qx::runtime::RowSnapshot MenuRows::Row(std::int32_t row) const {
  qx::runtime::RowSnapshot out;
  FillRow(row, out);
  return out;
}

// The text assigned, not made anew: `out` may hold a row of an earlier menu with room for it.
void MenuRows::FillRow(std::int32_t row, qx::runtime::RowSnapshot& out) const {
  if (row < 1 || row > list_.Count()) {
    out = {};
    return;
  }
  const menu::ListEntry& e = list_.Entries()[static_cast<std::size_t>(row - 1)];
  out.text.assign(e.TEXTO.View());
  out.normal_fg = e.NORMALFG;
  out.normal_bg = e.NORMALBG;
  out.selected_fg = e.SELECTEDFG;
  out.selected_bg = e.SELECTEDBG;
  out.icon = e.ICONO;
  out.level = e.LEVEL;
}

}  // namespace qxdrm::window
