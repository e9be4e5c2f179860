#include "qxdrm/window/bindings.h"

#include <algorithm>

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

// One pass over the entries. Rows written over those of the thread's last menu mostly hold
// the same text already: it is compared, and copied only where it differs.
void MenuRows::FillRows(std::span<qx::runtime::RowSnapshot> out) const {
  const std::span<const menu::ListEntry> entries = list_.Entries();
  const std::size_t filled = std::min(out.size(), entries.size());
  for (std::size_t i = 0; i < filled; ++i) {
    const menu::ListEntry& e = entries[i];
    qx::runtime::RowSnapshot& row = out[i];
    const std::string_view text = e.TEXTO.View();
    if (row.text != text) row.text.assign(text);
    row.normal_fg = e.NORMALFG;
    row.normal_bg = e.NORMALBG;
    row.selected_fg = e.SELECTEDFG;
    row.selected_bg = e.SELECTEDBG;
    row.icon = e.ICONO;
    row.level = e.LEVEL;
  }
  for (std::size_t i = filled; i < out.size(); ++i) out[i] = {};
}

}  // namespace qxdrm::window
