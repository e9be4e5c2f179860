// Dialog units to pixels and back: a dialog unit is a quarter of the font's average character
// width across and an eighth of its height down, as the system lays out its dialogs.
#pragma once

#include <cstdint>

#include "qx/runtime/definition.h"

namespace qx::win32 {

// The font's base units in pixels: its average character width and its height.
struct BaseUnits {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

// The average width as the system figures it: the extent of the 52 letters, halved twice,
// rounded.
BaseUnits BaseUnitsFor(std::int32_t extent_of_52_letters, std::int32_t font_height);

struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect ToPixels(const runtime::Rect& rect, BaseUnits units);
// A client area's size in pixels back to dialog units, rounded to the nearest.
runtime::Rect ToDialogUnits(std::int32_t width_px, std::int32_t height_px, BaseUnits units);

}  // namespace qx::win32
