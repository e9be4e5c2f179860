// Where a control starts out: the position and size its definition gives, with the sizes it
// leaves to the content filled in.
#pragma once

#include "qx/runtime/definition.h"

namespace qx::runtime {

// The initial rectangle of a control. A width or height of kDefaultSize is taken from the
// content, in dialog units at 4 across and 8 down per character of the window's font:
//   button     width 4 per character of its text (an "&" marks a hot key and takes no room)
//              plus 12, plus 12 more for an icon; height 14
//   check box  width 4 per character plus 12 for the box; height 10
//   entry      width 4 per character of its picture's length ("s255": 255), at most 20
//              characters, plus 4 (40 without a picture); height 10
//   list       width of the format's first column (80 without one); height 80, ten rows
//   drop list  the same width; height 10, the closed control
//   sheet      width 100, height 50
//   tab        the area of its sheet: a tab at 0, 0 with a default (or zero) size takes its
//              parent's rectangle whole
// `parent` is the initial rectangle of the control's parent, nullptr when it is the window.
namespace detail {
Rect MeasuredRect(const ControlDefinition& control, const Rect* parent);
}  // namespace detail
inline Rect InitialRect(const ControlDefinition& control, const Rect* parent) {
  // Most controls give both sizes: nothing to measure, and no call made.
  const Rect& rect = control.rect;
  if (control.kind != ControlKind::kTab && rect.width != kDefaultSize &&
      rect.height != kDefaultSize) {
    return rect;
  }
  return detail::MeasuredRect(control, parent);
}

// The window's own rectangle: x and y 0 where the system chooses them.
Rect InitialRect(const WindowDefinition& window);

}  // namespace qx::runtime
