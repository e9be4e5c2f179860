// Where a letter typed on a drop-down list moves its choice.
#pragma once

#include <cstdint>
#include <optional>

#include "qx/runtime/snapshot.h"

namespace qx::front_end {

// The row a letter typed on a drop-down list moves its choice to, as a desktop drop list
// does: the next row after `from` whose text starts with that letter, in the upper case of the
// window's texts ("ó" finds "Órdenes"), round past the last row; nullopt when no row but
// `from` itself starts with it. `letter` is a Windows-1252 byte.
std::optional<std::int32_t> RowByLetter(const runtime::ControlSnapshot& list, std::int32_t from,
                                        char letter);

}  // namespace qx::front_end
