/*
 * Moves by place among the rows shown, not by row number, so rows not shown are stepped over.
 */
#include "qx/front_end/list_rows.h"

#include <algorithm>

namespace qx::front_end {

std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list) {
  return list.ShownRows();
}

std::optional<std::int32_t> MoveRow(const runtime::ControlSnapshot& list, std::int32_t from,
                                    RowMove move, int page) {
  const std::vector<std::int32_t> rows = VisibleRows(list);
  if (rows.empty()) return std::nullopt;
  const int last = static_cast<int>(rows.size()) - 1;
  const auto at = std::find(rows.begin(), rows.end(), from);
  // With -1, Down comes to 0, the first row shown.
  const int index = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
  page = std::max(page, 1);
  int to = 0;
  switch (move) {
    case RowMove::kDown: to = index + 1; break;
    case RowMove::kUp: to = index < 0 ? 0 : index - 1; break;
    case RowMove::kPageDown: to = index + page; break;
    case RowMove::kPageUp: to = index - page; break;
    case RowMove::kFirst: to = 0; break;
    case RowMove::kLast: to = last; break;
  }
  // Stops at either end: with rows 2, 5, 9 shown, a page of 10 down from 5 gives 11, held to 2,
  // which is row 9.
  return rows[static_cast<std::size_t>(std::clamp(to, 0, last))];
}

}  // namespace qx::front_end
