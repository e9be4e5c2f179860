// The fixed-width texts of the module ("text, N"): N bytes of Windows-1252, padded on the
// right with spaces; a longer value is cut at the width; comparisons ignore trailing spaces.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "qx/cp1252.h"

namespace qx {

// Eight bytes at a time from the end: most texts are short values in wide fields, so the
// padding is the bulk of what is scanned.
constexpr std::string_view TrimRight(std::string_view s) {
  std::size_t end = s.size();
  if (!std::is_constant_evaluated()) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    while (end >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + end - 8, 8);
      if (word != kBlanks) break;
      end -= 8;
    }
  }
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}

// Equal but for trailing spaces on either side.
constexpr bool SameTrimmed(std::string_view a, std::string_view b) {
  return TrimRight(a) == TrimRight(b);
}

template <std::size_t N>
class Text {
  static_assert(N > 0);

 public:
  static constexpr std::size_t kWidth = N;

  constexpr Text() { bytes_.fill(' '); }
  constexpr Text(std::string_view value) { Assign(value); }  // NOLINT: texts convert freely
  template <std::size_t M>
  constexpr Text(const Text<M>& other) {  // NOLINT
    Assign(other.View());
  }

  constexpr Text& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }
  template <std::size_t M>
  constexpr Text& operator=(const Text<M>& other) {
    Assign(other.View());
    return *this;
  }

  // Cut at the width, padded with spaces.
  constexpr void Assign(std::string_view value) {
    const std::size_t n = std::min(value.size(), N);
    std::copy_n(value.begin(), n, bytes_.begin());
    std::fill(bytes_.begin() + n, bytes_.end(), ' ');
  }

  constexpr std::string_view View() const { return {bytes_.data(), N}; }
  constexpr std::string_view Trimmed() const { return TrimRight(View()); }
  std::string Upper() const { return cp1252::Upper(Trimmed()); }
  constexpr bool IsBlank() const { return Trimmed().empty(); }

  // One-based, as the module counts characters; a position past the width reads as a blank.
  constexpr char At(std::size_t position) const {
    return position >= 1 && position <= N ? bytes_[position - 1] : ' ';
  }
  constexpr char& operator[](std::size_t index) { return bytes_[index]; }
  constexpr char operator[](std::size_t index) const { return bytes_[index]; }

  friend constexpr bool operator==(const Text& a, std::string_view b) {
    return SameTrimmed(a.View(), b);
  }
  template <std::size_t M>
  friend constexpr bool operator==(const Text& a, const Text<M>& b) {
    return SameTrimmed(a.View(), b.View());
  }

 private:
  std::array<char, N> bytes_;
};

// A zero-terminated text with room for `Room` characters, as the host keeps `GLO:MODULO` and
// its kin: a longer value is cut at the room; nothing is padded.
template <std::size_t Room>
class HostText {
 public:
  static constexpr std::size_t kRoom = Room;

  constexpr HostText() = default;
  constexpr HostText(std::string_view value) { Assign(value); }  // NOLINT
  constexpr HostText& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }
  constexpr void Assign(std::string_view value) {
    const std::size_t n = std::min(value.size(), Room);
    std::copy_n(value.begin(), n, bytes_.begin());
    std::fill(bytes_.begin() + n, bytes_.end(), '\0');
  }
  constexpr std::string_view View() const {
    const std::string_view room(bytes_.data(), Room);
    return room.substr(0, room.find('\0'));
  }
  constexpr const char* CStr() const { return bytes_.data(); }
  friend constexpr bool operator==(const HostText& a, std::string_view b) { return a.View() == b; }

 private:
  std::array<char, Room + 1> bytes_{};
};

}  // namespace qx
