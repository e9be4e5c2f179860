// Where a list's keys move its selection, over the rows the window says the list shows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "qx/runtime/snapshot.h"

namespace qx::front_end {

// The rows a list shows, by their numbers in the list (from 1), as the window shapes them.
std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list);

enum class RowMove { kUp, kDown, kPageUp, kPageDown, kFirst, kLast };
// The row a move from row `from` lands on, among the rows the list shows; from a row not
// shown (none selected), Down and Up land on the first. A page is `page` rows. nullopt for a
// list that shows no row.
std::optional<std::int32_t> MoveRow(const runtime::ControlSnapshot& list, std::int32_t from,
                                    RowMove move, int page = 1);

}  // namespace qx::front_end
