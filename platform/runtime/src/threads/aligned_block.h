// A block of raw memory with a chosen alignment, freed with the alignment it was made with.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <optional>

namespace qx::runtime::detail {

struct AlignedFree {
  std::size_t align;
  void operator()(void* block) const { ::operator delete(block, std::align_val_t(align)); }
};

using AlignedBlock = std::unique_ptr<void, AlignedFree>;

// Uninitialised memory of `size` bytes (at least one, so that every block has an address of
// its own) aligned to `align` (0 means the default alignment). Nothing when `align` is not a
// power of two.
inline std::optional<AlignedBlock> AllocateBlock(std::size_t size, std::size_t align) {
  if (align == 0) align = alignof(std::max_align_t);
  if ((align & (align - 1)) != 0) return std::nullopt;
  void* block = ::operator new(size == 0 ? 1 : size, std::align_val_t(align));
  return AlignedBlock(block, AlignedFree{align});
}

}  // namespace qx::runtime::detail
