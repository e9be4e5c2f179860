/*
 * Searches the rows in a circle from the current choice, comparing each row's first non-space
 * character with the letter, both in upper case.
 */
#include "qx/front_end/drop_list.h"

#include "qx/cp1252.h"

namespace qx::front_end {

using runtime::ControlSnapshot;

std::optional<std::int32_t> RowByLetter(const ControlSnapshot& list, std::int32_t from, char letter) {
  const auto count = static_cast<std::int32_t>(list.rows.size());
  const unsigned char wanted = cp1252::UpperByte(static_cast<unsigned char>(letter));
  if (count == 0 || wanted == ' ') return std::nullopt;
  const std::int32_t start = from >= 1 && from <= count ? from : count;  // none: from the first
  // With 5 rows, `from` 2 tries rows 3, 4, 5, 1; with none chosen, start is 5 and rows 1 to 5 are
  // tried.
  for (std::int32_t step = 1; step < count + (start == from ? 0 : 1); ++step) {
    const std::int32_t row = (start - 1 + step) % count + 1;
    const std::string& text = list.rows[static_cast<std::size_t>(row - 1)].text;
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos &&
        cp1252::UpperByte(static_cast<unsigned char>(text[first])) == wanted) {
      return row;
    }
  }
  return std::nullopt;
}

}  // namespace qx::front_end
