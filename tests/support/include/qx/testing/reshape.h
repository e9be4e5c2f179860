// What the window does for every snapshot, done again for one a test made or changed by hand:
// the shapes of its lists' rows and their cursor rows.
#pragma once

#include <vector>

#include "qx/runtime/snapshot.h"
#include "qx/runtime/tree_shape.h"

namespace qx::testing {

inline void Reshape(runtime::ControlSnapshot& list) {
  std::vector<runtime::RowShape> shapes;
  runtime::ShapeRows(list.rows.Get(), list.tree, list.revealed_row, shapes);
  list.shapes = std::move(shapes);
  list.cursor_row = list.kind == runtime::ControlKind::kDropList ? list.box_row : list.selected_row;
}

inline void Reshape(runtime::WindowSnapshot& s) {
  for (runtime::ControlSnapshot& c : s.controls) {
    if (c.kind == runtime::ControlKind::kList || c.kind == runtime::ControlKind::kDropList) Reshape(c);
  }
}

}  // namespace qx::testing
