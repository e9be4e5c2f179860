// The selections a drop-down list's box is followed through, beside a tree over the same
// rows, and the row the box shows after each: the rule every front end shares, checked on
// the rule itself and on the Windows build's native box.
#pragma once

#include <cstdint>

namespace qx::testing {

struct DropListStep {
  const char* what;
  std::int32_t tree_row, list_row, shown;
};

inline constexpr DropListStep kDropListSteps[] = {
    {"nothing selected yet", 0, 0, 0},
    {"a search selects row 5 in the tree", 5, 0, 5},
    {"the list's own choice, newer", 5, 2, 2},
    {"a row picked in the list, which the tree then selects", 4, 4, 4},
    {"the tree's selection moves again", 6, 4, 6},
    {"the tree's selection gone: the row stays", 0, 4, 6},
};

}  // namespace qx::testing
