// A tree's shape from its rows' levels, read in one place: the absolute value of a level is the
// row's depth, a negative level marks a closed branch, and a row has children when the row
// after it is deeper. The runtime, the module and the front ends all read levels through here.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "qx/runtime/snapshot.h"

namespace qx::runtime {

// The level's absolute value; the 32-bit minimum, which has none, reads as the deepest.
constexpr std::int32_t LevelDepth(std::int32_t level) {
  if (level >= 0) return level;
  return level == INT32_MIN ? INT32_MAX : -level;
}

// The depth a row is drawn at: its level's depth, at least 1.
constexpr std::int32_t DrawnDepth(std::int32_t level) {
  const std::int32_t depth = LevelDepth(level);
  return depth < 1 ? 1 : depth;
}

constexpr bool LevelClosed(std::int32_t level) { return level < 0; }

// The level of depth `depth` with the sign that opens or closes its branch.
constexpr std::int32_t LevelWith(std::int32_t depth, bool open) { return open ? depth : -depth; }

// Whether a row of level `level` followed by one of level `next` has children: the next is
// drawn deeper.
constexpr bool HasChildren(std::int32_t level, std::int32_t next) {
  return DrawnDepth(next) > DrawnDepth(level);
}

// The shape of each of `rows` as a list shows them: of a tree, every row but the descendants
// of a closed branch, except that the path to `revealed` (a row selected inside a closed
// branch, 0 for none) shows open whatever its levels say; a flat list shows every row at
// depth 1. Written over `out`. The window makes each snapshot's shapes with it.
void ShapeRows(std::span<const RowSnapshot> rows, bool tree, std::int32_t revealed,
               std::vector<RowShape>& out);

}  // namespace qx::runtime
