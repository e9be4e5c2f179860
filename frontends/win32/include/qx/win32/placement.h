// Where a window opens, as a Windows user expects: where its definition puts it, when it
// says; else a step down and right of the newest open window of the same definition, so that
// successive menus cascade (one that would leave the work area starts the cascade again in
// its middle, where the first menu opened); else centred on the window the person was working in (its owner),
// or on the screen's work area. Always inside the work area, its top-left corner first.
#pragma once

#include <cstdint>
#include <optional>

#include "qx/win32/dialog_units.h"

namespace qx::win32 {

struct Placing {
  std::int32_t width = 0;   // the whole window, frame included, in pixels
  std::int32_t height = 0;
  PixelRect work;                          // the screen's work area, above the host's status window
  std::optional<PixelRect> defined;        // x and y from the definition, from the work area's corner
  std::optional<PixelRect> cascade_from;   // the newest open window of the same definition
  std::optional<PixelRect> owner;          // the window the person was working in
  std::int32_t step = 0;                   // the cascade's step: a caption and a frame
};

PixelRect PlaceWindow(const Placing& placing);

}  // namespace qx::win32
