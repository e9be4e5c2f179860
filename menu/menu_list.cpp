/*
 * Edits go through one current record of fixed-width texts: Add and Put store it as an entry
 * holding only the used bytes, and Get expands an entry back into it. Positions count from 1, and
 * Free resets to 0. Changing the entries raises revision_; reading them does not.
 */
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::menu {

template <std::size_t N>
qx::TextRef<N> MenuList::Kept(const qx::Text<N>& text, const qx::TextRef<N>* like) {
  const std::string_view used = text.Trimmed();
  // An unchanged text reuses the reference already held, so repeated values add nothing to store_.
  if (like != nullptr && like->View() == used) return *like;
  return qx::TextRef<N>::Lasting(store_.Keep(used));
}

// Starts from `like`, so that each text field holds its counterpart in `like` when it is
// compared.
ListEntry MenuList::Kept(const ListEntry* like) {
  ListEntry entry = like != nullptr ? *like : ListEntry{};
  CopyFields(current_, entry, [&](const auto& text, auto& kept) {
    kept = Kept(text, like != nullptr ? &kept : nullptr);
  });
  return entry;
}

void MenuList::Add() {
  const ListEntry entry = Kept(entries_.empty() ? nullptr : &entries_.back());
  entries_.push_back(entry);
  position_ = Count();
  ++revision_;
}

void MenuList::AddLasting(std::span<const ListEntry> entries) {
  if (entries.empty()) return;
  entries_.insert(entries_.end(), entries.begin(), entries.end());
  // The current record is not loaded here: a Put before the next Get would overwrite the last
  // appended entry with it.
  position_ = Count();
  ++revision_;
}

bool MenuList::Get(std::int32_t position) {
  if (position < 1 || position > Count()) return false;
  entries_[static_cast<std::size_t>(position - 1)].CopyTo(current_);
  position_ = position;
  return true;
}

// Every stored key is kept without its padding, so each entry is compared by its used bytes.
bool MenuList::GetByKey(std::string_view key) {
  // The first of duplicate keys wins; a miss leaves the record and position alone.
  for (std::int32_t p = 1; p <= Count(); ++p) {
    if (entries_[static_cast<std::size_t>(p - 1)].PROCEDIMIENTO.View() == key) return Get(p);
  }
  return false;
}

bool MenuList::Put() {
  if (position_ < 1 || position_ > Count()) return false;
  ListEntry& entry = entries_[static_cast<std::size_t>(position_ - 1)];
  entry = Kept(&entry);
  ++revision_;
  return true;
}

bool MenuList::SetLevel(std::int32_t position, std::int32_t level) {
  if (position < 1 || position > Count()) return false;
  entries_[static_cast<std::size_t>(position - 1)].LEVEL = level;
  ++revision_;
  return true;
}

void MenuList::Free() {
  entries_.clear();
  store_.Clear();
  position_ = 0;
  ++revision_;
}

}  // namespace qxdrm::menu
