#include "qx/front_end/list_rows.h"

#include <algorithm>
#include <climits>

namespace qx::front_end {

int Depth(const runtime::RowSnapshot& row) {
  const std::int64_t level = row.level;
  return static_cast<int>(std::clamp<std::int64_t>(level < 0 ? -level : level, 1, INT32_MAX));
}

bool HasChildren(const runtime::ControlSnapshot& list, std::int32_t row) {
  if (row < 1 || static_cast<std::size_t>(row) >= list.rows.size()) return false;
  const std::size_t i = static_cast<std::size_t>(row - 1);
  return Depth(list.rows[i + 1]) > Depth(list.rows[i]);
}

namespace {

// Marks the ancestors of tree row `row` in `marks`, and says whether `ancestor` is one of them.
bool MarkPath(const runtime::ControlSnapshot& list, std::int32_t row, std::vector<bool>& marks,
              std::int32_t ancestor = 0) {
  bool found = false;
  if (!list.tree || row < 1 || static_cast<std::size_t>(row) > list.rows.size()) return found;
  int depth = Depth(list.rows[static_cast<std::size_t>(row - 1)]);
  for (std::size_t i = static_cast<std::size_t>(row - 1); i-- > 0 && depth > 1;) {
    const int d = Depth(list.rows[i]);
    if (d < depth) {
      marks[i] = true;
      found = found || static_cast<std::int32_t>(i + 1) == ancestor;
      depth = d;
    }
  }
  return found;
}

}  // namespace

std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list, std::int32_t reveal) {
  std::vector<std::int32_t> visible;
  visible.reserve(list.rows.size());
  // The rows on the path to `reveal`: its ancestors show open whatever their sign.
  std::vector<bool> on_path(list.rows.size(), false);
  MarkPath(list, reveal, on_path);
  // A move of the selection, not yet taken, off the window's revealed path: the window opens
  // that path in the list when it takes the move, so it shows open meanwhile; a move onto a
  // branch of the path shows it closed.
  if (reveal != list.revealed_row && list.revealed_row != 0) {
    std::vector<bool> revealed_path(list.rows.size(), false);
    if (!MarkPath(list, list.revealed_row, revealed_path, reveal)) {
      for (std::size_t i = 0; i < on_path.size(); ++i) on_path[i] = on_path[i] || revealed_path[i];
    }
  }
  int collapsed_at = 0;  // the depth of the collapsed row whose descendants are being skipped
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const runtime::RowSnapshot& row = list.rows[i];
    const int depth = Depth(row);
    if (list.tree && collapsed_at > 0 && depth > collapsed_at) continue;
    collapsed_at = list.tree && row.level < 0 && !on_path[i] ? depth : 0;
    visible.push_back(static_cast<std::int32_t>(i + 1));
  }
  return visible;
}

std::vector<std::int32_t> VisibleRows(const runtime::ControlSnapshot& list) {
  return VisibleRows(list, list.revealed_row);
}

std::int32_t RevealedRow(const runtime::ControlSnapshot& list, std::int32_t current) {
  return current != list.selected_row ? current : list.revealed_row;
}

std::optional<std::int32_t> MoveRow(const runtime::ControlSnapshot& list, std::int32_t from,
                                    RowMove move, int page) {
  const std::vector<std::int32_t> rows = VisibleRows(list, RevealedRow(list, from));
  if (rows.empty()) return std::nullopt;
  const int last = static_cast<int>(rows.size()) - 1;
  const auto at = std::find(rows.begin(), rows.end(), from);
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
  return rows[static_cast<std::size_t>(std::clamp(to, 0, last))];
}

}  // namespace qx::front_end
