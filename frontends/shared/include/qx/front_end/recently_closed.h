// The windows that closed lately, for a front end to tell a closed window from one not yet
// seen, and to drop a snapshot that comes after its window's close. Of fixed size: a host opens
// windows all day, and what it keeps of closed ones must not grow with them. A window is
// numbered by the thread that opens it, from a block of its own, so numbers do not tell which
// closed first: the last `kCapacity` closed are kept in the order they closed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace qx::front_end {

class RecentlyClosed {
 public:
  // Far more than ever close while one is still looked for.
  static constexpr std::size_t kCapacity = 1024;

  void Add(std::int32_t window_id) {
    ids_[next_] = window_id;
    next_ = (next_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
  }
  bool Contains(std::int32_t window_id) const {
    return std::find(ids_.begin(), ids_.begin() + static_cast<std::ptrdiff_t>(count_), window_id) !=
           ids_.begin() + static_cast<std::ptrdiff_t>(count_);
  }

 private:
  std::array<std::int32_t, kCapacity> ids_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

}  // namespace qx::front_end
