// A tree list's rows as the system's tree control holds them: each row under the nearest row
// above it that is shallower, open or closed as the window shapes it.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/runtime/snapshot.h"

namespace qx::win32 {

struct TreeRow {
  std::int32_t parent = 0;      // the row it hangs under, 0 for a root
  bool has_children = false;
  bool expanded = false;        // shown open, as the window says (on a hit's path too)
};

// One entry per row, in row order (row n at index n - 1), from the snapshot's shapes.
std::vector<TreeRow> TreeRows(const runtime::ControlSnapshot& list);

}  // namespace qx::win32
