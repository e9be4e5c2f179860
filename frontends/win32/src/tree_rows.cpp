#include "qx/win32/tree_rows.h"

namespace qx::win32 {

std::vector<TreeRow> TreeRows(const runtime::ControlSnapshot& list) {
  const std::size_t count = list.shapes.size();
  std::vector<TreeRow> tree(count);
  // The rows above the current one that are still open to children, shallowest first.
  std::vector<std::int32_t> ancestors;
  for (std::size_t i = 0; i < count; ++i) {
    const runtime::RowShape& shape = list.shapes[i];
    while (!ancestors.empty() &&
           list.shapes[static_cast<std::size_t>(ancestors.back()) - 1].depth >= shape.depth) {
      ancestors.pop_back();
    }
    tree[i].parent = ancestors.empty() ? 0 : ancestors.back();
    tree[i].has_children = shape.children;
    tree[i].expanded = shape.open;
    ancestors.push_back(static_cast<std::int32_t>(i + 1));
  }
  return tree;
}

}  // namespace qx::win32
