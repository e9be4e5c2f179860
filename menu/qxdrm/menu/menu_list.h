// The menu list: entries in the order they were added, and one current record through which
// every read and write passes. Each TreeApp call owns one; nothing here locks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "qxdrm/menu/list_entry.h"
#include "qxdrm/menu/menu_entry.h"
#include "qxdrm/menu/text_store.h"

namespace qxdrm::menu {

class MenuList {
 public:
  MenuList() = default;
  // Entries refer to texts in the list's own store: a copy would refer to the original's.
  MenuList(const MenuList&) = delete;
  MenuList& operator=(const MenuList&) = delete;
  MenuList(MenuList&&) = default;
  MenuList& operator=(MenuList&&) = default;

  // The current record. Builders assign only the fields they change, so a field left alone
  // keeps the value of the entry handled before.
  MenuEntry& Current() { return current_; }
  const MenuEntry& Current() const { return current_; }

  // Appends a copy of the current record; it becomes the current position.
  void Add();
  // Appends `entries` as they are, their texts referring to bytes that outlive the list (a
  // builder's constants, see qx::TextRef::Lasting); the last becomes the current position, but
  // the current record is not loaded with it.
  void AddLasting(std::span<const ListEntry> entries);
  // Loads the entry at `position` (1 to Count()) into the current record. Any other position
  // finds no entry and returns false, leaving record and position as they were.
  [[nodiscard]] bool Get(std::int32_t position);
  // Loads the first entry whose PROCEDIMIENTO equals the current record's (trailing spaces
  // ignored, case as stored); false when none does.
  [[nodiscard]] bool GetByKey() { return GetByKey(current_.PROCEDIMIENTO.Trimmed()); }
  // The same for a caller that has just set the current record's key to `key` and so has it
  // without trailing spaces already.
  [[nodiscard]] bool GetByKey(std::string_view key);
  // Writes the current record over the entry at the current position; false when the
  // position names no entry (nothing got since the list was freed).
  bool Put();
  // The tree list's own change to an entry's level (a branch opened or closed by the user):
  // neither the current record nor the position moves. False for a position naming no entry.
  bool SetLevel(std::int32_t position, std::int32_t level);
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // The entry last got, added or put; 0 when there is none.
  std::int32_t Position() const { return position_; }
  // Removes every entry; the current record keeps its contents.
  void Free();

  std::span<const ListEntry> Entries() const { return entries_; }
  // The entry at `position` (1 to Count()) itself, for a routine that works the whole list in
  // place instead of getting and putting each record; the current record is not involved.
  ListEntry& At(std::int32_t position) {
    ++revision_;
    return entries_[static_cast<std::size_t>(position - 1)];
  }
  const ListEntry& At(std::int32_t position) const {
    return entries_[static_cast<std::size_t>(position - 1)];
  }
  // Every entry itself, for a routine that works the whole list in one pass.
  std::span<ListEntry> InPlace() {
    ++revision_;
    return entries_;
  }
  // Room for `count` entries in all, so building the list does not grow it step by step.
  void Reserve(std::size_t count) { entries_.reserve(count); }
  // Grows with every change that may have touched an entry (add, put, set level, free, At,
  // InPlace).
  std::uint64_t Revision() const { return revision_; }

 private:
  // The current record as an entry. A text equal to the same field of `like` shares its bytes
  // (the builders carry a group from entry to entry); any other is copied into the store.
  ListEntry Kept(const ListEntry* like);
  template <std::size_t N>
  qx::TextRef<N> Kept(const qx::Text<N>& text, const qx::TextRef<N>* like);

  std::vector<ListEntry> entries_;
  TextStore store_;
  MenuEntry current_;
  std::int32_t position_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace qxdrm::menu
