#include "qxdrm/menu/menu_list.h"

namespace qxdrm::menu {

void MenuList::Add() {
  entries_.push_back(current_);
  position_ = Count();
  ++revision_;
}

bool MenuList::Get(std::int32_t position) {
  if (position < 1 || position > Count()) return false;
  current_ = entries_[static_cast<std::size_t>(position - 1)];
  position_ = position;
  return true;
}

bool MenuList::GetByKey() {
  // The key's own bytes first, the padding after them only where they match: most keys
  // differ within a few bytes, and each is 255 wide.
  const std::string_view key = current_.PROCEDIMIENTO.Trimmed();
  for (std::int32_t p = 1; p <= Count(); ++p) {
    const std::string_view stored = entries_[static_cast<std::size_t>(p - 1)].PROCEDIMIENTO.View();
    if (stored.starts_with(key) && qx::TrimRight(stored.substr(key.size())).empty()) {
      return Get(p);
    }
  }
  return false;
}

bool MenuList::Put() {
  if (position_ < 1 || position_ > Count()) return false;
  entries_[static_cast<std::size_t>(position_ - 1)] = current_;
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
  position_ = 0;
  ++revision_;
}

}  // namespace qxdrm::menu
