// What the runtime reads from a list control's format string.
#pragma once

#include <cstdint>
#include <string_view>

namespace qx::runtime {

// Whether the list is drawn as a tree: a T among the format's modifiers, as in
// "88L(2)*ITQ'Nombre del Procedimiento'". Texts in quotes, headings (~...~), pictures (@...@),
// field numbers (#...#) and parenthesised arguments are not modifiers, so a T inside them
// does not count.
bool IsTreeFormat(std::string_view format);

// The width of the format's first column, its leading number; 0 when it has none.
std::int32_t FirstColumnWidth(std::string_view format);

}  // namespace qx::runtime
