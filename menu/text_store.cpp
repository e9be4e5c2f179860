#include "qxdrm/menu/text_store.h"

#include <algorithm>
#include <cstring>

namespace qxdrm::menu {

std::string_view TextStore::Keep(std::string_view bytes) {
  if (bytes.empty()) return {};
  // No blocks with room left to count on: a store moved from keeps its counts but no blocks.
  if (blocks_.empty() || room_ - used_ < bytes.size()) {
    // No field is wider than a block, but a block is never too small for what it is made for.
    const std::size_t size = std::max(kBlockSize, bytes.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    block_ = blocks_.size() - 1;
    used_ = 0;
    room_ = size;
  }
  char* at = blocks_[block_].get() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return {at, bytes.size()};
}

void TextStore::Clear() {
  blocks_.resize(std::min<std::size_t>(blocks_.size(), 1));
  block_ = 0;
  used_ = 0;
  room_ = blocks_.empty() ? 0 : kBlockSize;
}

}  // namespace qxdrm::menu
