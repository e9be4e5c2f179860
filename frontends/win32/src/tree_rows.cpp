#include "qx/win32/tree_rows.h"

#include <cstdlib>

namespace qx::win32 {

std::vector<TreeRow> TreeRows(const std::vector<runtime::RowSnapshot>& rows) {
  std::vector<TreeRow> tree(rows.size());
  // The rows open above the current one, by depth: ancestors[d - 1] is the last row of depth d.
  std::vector<std::int32_t> ancestors;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t depth = static_cast<std::size_t>(std::max(1, std::abs(rows[i].level)));
    if (ancestors.size() >= depth) ancestors.resize(depth - 1);
    const std::int32_t parent = ancestors.empty() ? 0 : ancestors.back();
    tree[i].parent = parent;
    tree[i].expanded = rows[i].level > 0;
    if (parent != 0) tree[static_cast<std::size_t>(parent) - 1].has_children = true;
    ancestors.push_back(static_cast<std::int32_t>(i + 1));
  }
  return tree;
}

}  // namespace qx::win32
