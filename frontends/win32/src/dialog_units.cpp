/*
 * Converts sizes both ways through Scale, which does the rounding, with the factors 4 across and 8
 * down swapping sides between the two directions.
 */
#include "qx/win32/dialog_units.h"

namespace qx::win32 {
namespace {

// a * b / c, rounded to the nearest, as MulDiv does.
std::int32_t Scale(std::int32_t a, std::int32_t b, std::int32_t c) {
  // A zero base unit gives 0 instead of a division by zero.
  if (c == 0) return 0;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Half the divisor is added away from zero, so 5 units at cx 7 are 37 / 4 = 9, and -5 give -9.
  const std::int64_t half = c / 2;
  return static_cast<std::int32_t>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

BaseUnits BaseUnitsFor(std::int32_t extent_of_52_letters, std::int32_t font_height) {
  // An extent of 338 gives 13, then 14 / 2 = 7, so 6.5 rounds up.
  return {(extent_of_52_letters / 26 + 1) / 2, font_height};
}

PixelRect ToPixels(const runtime::Rect& rect, BaseUnits units) {
  return {Scale(rect.x, units.cx, 4), Scale(rect.y, units.cy, 8),
          Scale(rect.width, units.cx, 4), Scale(rect.height, units.cy, 8)};
}

runtime::Rect ToDialogUnits(std::int32_t width_px, std::int32_t height_px, BaseUnits units) {
  return {0, 0, Scale(width_px, 4, units.cx), Scale(height_px, 8, units.cy)};
}

}  // namespace qx::win32
