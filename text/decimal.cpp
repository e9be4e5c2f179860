/*
 * Checks the text's shape first, then adds up the whole part in 64 bits, so a value too large for
 * 32 bits is refused rather than wrapped.
 */
#include "qx/decimal.h"

#include <limits>

#include "qx/text.h"

namespace qx {

std::optional<std::int32_t> ReadDecimalInteger(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = TrimRight(text.substr(first));
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::string_view whole = text.substr(0, text.find('.'));
  const std::string_view fraction =
      whole.size() < text.size() ? text.substr(whole.size() + 1) : std::string_view{};
  const auto all_digits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // An empty part passes as all digits, so "5." reads as 5 and ".5" as 0, but "." alone is
  // refused. A second point lands in the fraction and fails.
  if (!all_digits(whole) || !all_digits(fraction) || (whole.empty() && fraction.empty())) {
    return std::nullopt;
  }
  std::int64_t magnitude = 0;
  for (char c : whole) {
    magnitude = magnitude * 10 + (c - '0');
    // One past the maximum is let through for -2147483648; the check after the sign refuses
    // +2147483648.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
      return std::nullopt;
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace qx
