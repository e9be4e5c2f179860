#include "qx/win32/placement.h"

#include <algorithm>

namespace qx::win32 {

PixelRect PlaceWindow(const Placing& p) {
  const PixelRect& work = p.work;
  PixelRect at{0, 0, p.width, p.height};
  if (p.defined) {
    at.x = work.x + p.defined->x;
    at.y = work.y + p.defined->y;
  } else if (p.cascade_from) {
    at.x = p.cascade_from->x + p.step;
    at.y = p.cascade_from->y + p.step;
    // Off the work area's edge, the cascade starts again where its first window opened: in
    // the middle of the work area.
    if (at.x + at.width > work.x + work.width || at.y + at.height > work.y + work.height) {
      at.x = work.x + (work.width - at.width) / 2;
      at.y = work.y + (work.height - at.height) / 2;
    }
  } else {
    const PixelRect& around = p.owner ? *p.owner : work;
    at.x = around.x + (around.width - at.width) / 2;
    at.y = around.y + (around.height - at.height) / 2;
  }
  // A window larger than the work area keeps its caption on screen.
  at.x = std::max(work.x, std::min(at.x, work.x + work.width - at.width));
  at.y = std::max(work.y, std::min(at.y, work.y + work.height - at.height));
  return at;
}

}  // namespace qx::win32
