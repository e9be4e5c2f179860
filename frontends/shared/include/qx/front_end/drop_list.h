// What a drop-down list shows in its closed box, and where a letter typed on it moves.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "qx/runtime/snapshot.h"

namespace qx::front_end {

// The tree list over the same rows as the drop-down list `drop` (the menu's tree beside its
// list of every entry); nullptr for none.
const runtime::ControlSnapshot* TreeOver(const runtime::WindowSnapshot& s,
                                         const runtime::ControlSnapshot& drop);

// The row a drop-down list's box shows: the row selected in a tree over the same rows, the
// menu's current entry (a search or a click moves it), unless the list's own choice is newer;
// a box that showed nothing after a search looked empty. Which is newer shows only by watching
// both from one snapshot to the next, so a front end keeps one of these per list.
class DropListRow {
 public:
  // Takes in the window's latest snapshot; returns the row the box shows, 0 for none.
  std::int32_t Follow(const runtime::WindowSnapshot& s, const runtime::ControlSnapshot& drop);
  std::int32_t Shown() const { return shown_; }

 private:
  std::int32_t shown_ = 0;
  std::int32_t seen_row_ = -1;
  std::int32_t seen_tree_row_ = -1;
};

// The rows every drop-down list of a window shows, followed snapshot by snapshot.
class DropListRows {
 public:
  void Follow(const runtime::WindowSnapshot& s);
  // The row the box of `drop` shows; its own selection when it has not been followed.
  std::int32_t Shown(const runtime::ControlSnapshot& drop) const;
  // Every list followed, by control number, with the row it shows.
  std::map<std::int32_t, std::int32_t> All() const;

 private:
  std::map<std::int32_t, DropListRow> lists_;
};

// The row a letter typed on a drop-down list moves its choice to, as a desktop drop list
// does: the next row after `from` whose text starts with that letter, in the upper case of the
// window's texts ("ó" finds "Órdenes"), round past the last row; nullopt when no row but
// `from` itself starts with it. `letter` is a Windows-1252 byte.
std::optional<std::int32_t> RowByLetter(const runtime::ControlSnapshot& list, std::int32_t from,
                                        char letter);

}  // namespace qx::front_end
