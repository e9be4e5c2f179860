// Room for the texts a menu list makes copies of, in blocks that never move, so that each
// entry can refer to its bytes where they lie. Given back only all at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace qxdrm::menu {

class TextStore {
 public:
  // A copy of `bytes` that stays where it is until Clear.
  std::string_view Keep(std::string_view bytes);
  // Forgets every copy; the first block stays for the texts kept next.
  void Clear();

 private:
  // Most lists keep no copies at all (the catalogue's texts are constants); a list that does
  // holds a few dozen short values.
  static constexpr std::size_t kBlockSize = 1024;

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_ = 0;  // the block being filled
  std::size_t used_ = 0;   // of it
  std::size_t room_ = 0;   // its size
};

}  // namespace qxdrm::menu
