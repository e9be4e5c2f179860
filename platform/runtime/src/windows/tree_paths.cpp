#include "tree_paths.h"

#include <algorithm>

#include "qx/runtime/tree_shape.h"
#include "qx/runtime/window.h"

namespace qx::runtime {

std::vector<std::int32_t> TreeAncestors(const ListSource& list, std::int32_t row) {
  std::vector<std::int32_t> ancestors;
  if (row < 1 || row > list.RowCount()) return ancestors;
  std::int32_t below = DrawnDepth(list.Row(row).level);
  for (std::int32_t r = row - 1; r >= 1 && below > 1; --r) {
    const std::int32_t d = DrawnDepth(list.Row(r).level);
    if (d >= below) continue;
    below = d;
    ancestors.push_back(r);
  }
  return ancestors;
}

void ShapeRows(std::span<const RowSnapshot> rows, bool tree, std::int32_t revealed,
               std::vector<RowShape>& out) {
  const std::size_t n = rows.size();
  out.resize(n);
  if (!tree) {
    std::fill(out.begin(), out.end(), RowShape{});
    return;
  }
  // Each row's depth first, then all the rest in one pass: the path to the revealed row is
  // marked on the way (its ancestors are the shallower rows met last before it).
  for (std::size_t i = 0; i < n; ++i) out[i] = RowShape{true, DrawnDepth(rows[i].level), false, false, false};
  if (revealed >= 1 && static_cast<std::size_t>(revealed) <= n) {
    std::int32_t below = out[static_cast<std::size_t>(revealed - 1)].depth;
    for (std::size_t i = static_cast<std::size_t>(revealed - 1); i-- > 0 && below > 1;) {
      if (out[i].depth >= below) continue;
      below = out[i].depth;
      out[i].on_path = true;
    }
  }
  std::int32_t closed_at = 0;  // the depth of the closed branch whose descendants are skipped
  for (std::size_t i = 0; i < n; ++i) {
    RowShape& shape = out[i];
    shape.children = i + 1 < n && HasChildren(rows[i].level, rows[i + 1].level);
    shape.open = shape.children && (!LevelClosed(rows[i].level) || shape.on_path);
    if (closed_at > 0 && shape.depth > closed_at) {
      shape.shown = false;
      continue;
    }
    closed_at = shape.children && !shape.open ? shape.depth : 0;
  }
}

}  // namespace qx::runtime
