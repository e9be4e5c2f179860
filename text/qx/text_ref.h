// A "text, N" held by its used bytes where they lie, for a store of many texts that are short
// values of wide fields: no padding is kept, and what reads it reads only what is used. The
// bytes belong to someone else (a list's own store, or a constant of the module) and must
// outlive the reference.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qx/cp1252.h"
#include "qx/text.h"

namespace qx {

// Packed, nine bytes: a list keeps four of these per entry, and no field is wider than 255.
#pragma pack(push, 1)
template <std::size_t N>
class TextRef {
  static_assert(N > 0 && N <= 255);

 public:
  static constexpr std::size_t kWidth = N;

  constexpr TextRef() = default;

  // The value `bytes` would have as a Text<N> (cut at the width, trailing spaces dropped),
  // referred to where it lies: `bytes` must last as long as the reference is read.
  static constexpr TextRef Lasting(std::string_view bytes) {
    return TextRef(TrimRight(bytes.substr(0, std::min(bytes.size(), N))));
  }

  // The used bytes: no trailing spaces, at most N of them.
  constexpr std::string_view View() const { return {data_, size_}; }
  constexpr std::string_view Trimmed() const { return View(); }
  constexpr bool IsBlank() const { return size_ == 0; }
  std::string Upper() const { return cp1252::Upper(View()); }
  // One-based, as the module counts characters; a position past what is used reads as a blank.
  constexpr char At(std::size_t position) const {
    return position >= 1 && position <= size_ ? data_[position - 1] : ' ';
  }
  // The fixed-width text it stands for, padded to N.
  constexpr Text<N> Fixed() const { return Text<N>(View()); }

  friend constexpr bool operator==(const TextRef& a, std::string_view b) {
    return a.View() == TrimRight(b);
  }
  template <std::size_t M>
  friend constexpr bool operator==(const TextRef& a, const TextRef<M>& b) {
    return a.View() == b.View();
  }
  template <std::size_t M>
  friend constexpr bool operator==(const TextRef& a, const Text<M>& b) {
    return a.View() == b.Trimmed();
  }

 private:
  constexpr explicit TextRef(std::string_view used)
      : data_(used.data()), size_(static_cast<std::uint8_t>(used.size())) {}

  const char* data_ = "";
  std::uint8_t size_ = 0;
};
#pragma pack(pop)

}  // namespace qx
