// A text read as a decimal number, as the platform reads a numeric system variable: the
// module decides by it, and the host checks a value given for one by it before the module
// could quietly take it for 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

// The whole part of the number `text` holds, nullopt when it holds none that fits 32 bits.
// Blanks around the number are allowed, then an optional sign, digits and an optional
// fraction: "1", " 1", "01", "1.0" and "+1" all read as 1, and a fraction is dropped
// ("1.9" reads as 1). An exponent ("1e0") is not decimal notation: the text is no number.
// A value that does not fit 32 bits is no number either, so it can never wrap round to 1.
std::optional<std::int32_t> ReadDecimalInteger(std::string_view text);

}  // namespace qx
