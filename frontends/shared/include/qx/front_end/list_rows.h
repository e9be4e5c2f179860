// Which rows a list shows, and where a list's keys move its selection.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "qx/runtime/snapshot.h"

namespace qx::front_end {

// The depth a tree row is drawn at: its level without the sign, at least 1.
int Depth(const runtime::RowSnapshot& row);
// Whether the tree row numbered `row` has children: the row after it is deeper.
bool HasChildren(const runtime::ControlSnapshot& list, std::int32_t row);

// The rows a list shows, by their numbers in the list (from 1): every row of a flat list; of a
// tree, every row but the descendants of a collapsed one, except that the path to `reveal`
// (a row the program selected inside a collapsed branch, by a search) shows as if open. The
// levels themselves are not touched. Without `reveal`, the list's revealed row. A `reveal`
// other than the list's revealed row is a move not yet taken: the revealed row's path stays
// open with it, as the window keeps it, unless `reveal` is a branch on that path.
std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list, std::int32_t reveal);
std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list);

// The row whose path the list shows open while `current` is its selection as the front end
// has it: a row just chosen there, not yet taken by the window, is revealed once it is;
// otherwise the window's revealed row, which a branch opened or closed or another control
// worked clears, leaving a selection inside a closed branch hidden.
std::int32_t RevealedRow(const runtime::ControlSnapshot& list, std::int32_t current);

enum class RowMove { kUp, kDown, kPageUp, kPageDown, kFirst, kLast };
// The row a move from row `from` lands on, among the rows the list shows (see RevealedRow);
// from a row not shown (none selected, or inside a closed branch), Down and Up land on the
// first. A page is `page` rows. nullopt for a list that shows no row.
std::optional<std::int32_t> MoveRow(const runtime::ControlSnapshot& list, std::int32_t from,
                                    RowMove move, int page = 1);

}  // namespace qx::front_end
