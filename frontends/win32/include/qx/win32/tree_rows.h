// A tree list's rows as the system's tree control holds them: each row under the nearest row
// above it that is one level shallower.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/runtime/snapshot.h"

namespace qx::win32 {

struct TreeRow {
  std::int32_t parent = 0;      // the row it hangs under, 0 for a root
  bool has_children = false;
  bool expanded = false;        // shown open: a branch whose level is positive
};

// One entry per row, in row order (row n at index n - 1). A row deeper than one below its
// predecessor hangs under the deepest row above it that is shallower.
std::vector<TreeRow> TreeRows(const std::vector<runtime::RowSnapshot>& rows);

}  // namespace qx::win32
