/*
 * Works out the row a closed drop-down list shows and the row a typed letter moves to.
 * DropListRows::Follow gives each drop-down list its own DropListRow, which compares the list's
 * and its tree's selections with those it saw last. Snapshots must therefore be fed in order.
 */
#include "qx/front_end/drop_list.h"

#include "qx/cp1252.h"

namespace qx::front_end {

using runtime::ControlKind;
using runtime::ControlSnapshot;
using runtime::WindowSnapshot;

const ControlSnapshot* TreeOver(const WindowSnapshot& s, const ControlSnapshot& drop) {
  for (const ControlSnapshot& other : s.controls) {
    // Equal row counts keep other.rows[i] in range below.
    if (other.kind != ControlKind::kList || !other.tree || other.rows.size() != drop.rows.size()) {
      continue;
    }
    bool same = true;
    for (std::size_t i = 0; same && i < drop.rows.size(); ++i) {
      same = other.rows[i].text == drop.rows[i].text;
    }
    if (same) return &other;
  }
  return nullptr;
}

std::int32_t DropListRow::Follow(const WindowSnapshot& s, const ControlSnapshot& drop) {
  const ControlSnapshot* tree = TreeOver(s, drop);
  const std::int32_t tree_row = tree != nullptr ? tree->selected_row : 0;
  // The seen rows start at -1, so the first call takes both in. The tree is looked at second and
  // wins when both changed: list 3 and tree 5 show 5; if the list alone then goes to 2, 2 shows.
  if (drop.selected_row != seen_row_) shown_ = drop.selected_row;
  // A tree's selection gone leaves the box as it was: the entry is still the current one.
  if (tree_row != seen_tree_row_ && tree_row != 0) shown_ = tree_row;
  seen_row_ = drop.selected_row;
  seen_tree_row_ = tree_row;
  return shown_;
}

void DropListRows::Follow(const WindowSnapshot& s) {
  for (const ControlSnapshot& c : s.controls) {
    if (c.kind == ControlKind::kDropList) lists_[c.number].Follow(s, c);
  }
}

std::int32_t DropListRows::Shown(const ControlSnapshot& drop) const {
  const auto found = lists_.find(drop.number);
  return found != lists_.end() ? found->second.Shown() : drop.selected_row;
}

std::map<std::int32_t, std::int32_t> DropListRows::All() const {
  std::map<std::int32_t, std::int32_t> all;
  for (const auto& [number, list] : lists_) all[number] = list.Shown();
  return all;
}

std::optional<std::int32_t> RowByLetter(const ControlSnapshot& list, std::int32_t from, char letter) {
  const auto count = static_cast<std::int32_t>(list.rows.size());
  const unsigned char wanted = cp1252::UpperByte(static_cast<unsigned char>(letter));
  if (count == 0 || wanted == ' ') return std::nullopt;
  const std::int32_t start = from >= 1 && from <= count ? from : count;  // none: from the first
  // Leaves out `from` itself: with 5 rows, from 4 tries 5, 1, 2, 3. Without a valid `from`, start
  // is 5 and one more step is taken, trying 1 to 5.
  for (std::int32_t step = 1; step < count + (start == from ? 0 : 1); ++step) {
    const std::int32_t row = (start - 1 + step) % count + 1;
    const std::string& text = list.rows[static_cast<std::size_t>(row - 1)].text;
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos &&
        cp1252::UpperByte(static_cast<unsigned char>(text[first])) == wanted) {
      return row;
    }
  }
  return std::nullopt;
}

}  // namespace qx::front_end
