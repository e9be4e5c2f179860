#include "qxdrm/window/bindings.h"

namespace qxdrm::window {

qx::runtime::RowSnapshot MenuRows::Row(std::int32_t row) const {
  qx::runtime::RowSnapshot out;
  if (row < 1 || row > list_.Count()) return out;
  const menu::ListEntry& e = list_.Entries()[static_cast<std::size_t>(row - 1)];
  out.text.assign(e.TEXTO.View());  // made in place: no text of its own to move in
  out.normal_fg = e.NORMALFG;
  out.normal_bg = e.NORMALBG;
  out.selected_fg = e.SELECTEDFG;
  out.selected_bg = e.SELECTEDBG;
  out.icon = e.ICONO;
  out.level = e.LEVEL;
  return out;
}

}  // namespace qxdrm::window
