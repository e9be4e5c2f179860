/*
 * Works out the starting rectangle of controls whose definitions leave a size open, and of
 * windows. MeasuredRect first lets a tab take its parent's area, then keeps sizes that are given,
 * and asks ContentSize only for what remains. The result depends on the arguments alone.
 */
#include "control_geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "list_format.h"
#include "qx/runtime/hot_key.h"

namespace qx::runtime {
namespace {

constexpr std::int32_t kUnitsPerColumn = 4;

// Characters a text takes on screen: its hot-key marks take none.
std::int32_t VisibleLength(std::string_view text) {
  return static_cast<std::int32_t>(ShownLength(text));
}

// "s255" holds 255 characters; a picture without a length counts as none.
std::int32_t PictureLength(std::string_view picture) {
  std::int32_t length = 0;
  for (const char c : picture) {
    if (c >= '0' && c <= '9') {
      // "s255" builds 2, 25, 255. The cap keeps the next multiplication by ten far inside 32 bits,
      // however many digits follow.
      length = std::min(length * 10 + (c - '0'), 100000);
    } else if (length > 0) {
      // Only the first number counts: "n10.2" gives 10. Leading zeros do not end the search.
      break;
    }
  }
  return length;
}

struct Size {
  std::int32_t width;
  std::int32_t height;
};

Size ContentSize(const ControlDefinition& c) {
  const std::int32_t text = VisibleLength(c.text) * kUnitsPerColumn;
  const std::int32_t list_width = FirstColumnWidth(c.list_format);
  switch (c.kind) {
    case ControlKind::kButton: return {text + 12 + (c.icon.empty() ? 0 : 12), 14};
    case ControlKind::kCheck: return {text + 12, 10};
    case ControlKind::kEntry: {
      const std::int32_t chars = PictureLength(c.picture);
      // "s5" gives 5 * 4 + 4 = 24, while "s255" is cut to 20 characters and gives 84.
      return {chars > 0 ? std::min(chars, 20) * kUnitsPerColumn + 4 : 40, 10};
    }
    case ControlKind::kList: return {list_width > 0 ? list_width : 80, 80};
    case ControlKind::kDropList: return {list_width > 0 ? list_width : 80, 10};
    case ControlKind::kSheet:
    case ControlKind::kTab: return {100, 50};
  }
  // A kind without a case measures zero, so its default sizes become 0.
  return {0, 0};
}

}  // namespace

Rect detail::MeasuredRect(const ControlDefinition& control, const Rect* parent) {
  // Zero counts as unsized only for this tab test; below, a zero is a given size and stays.
  const auto unsized = [](std::int32_t size) { return size == 0 || size == kDefaultSize; };
  const bool takes_parent_area = control.kind == ControlKind::kTab && parent != nullptr &&
                                 control.rect.x == 0 && control.rect.y == 0 &&
                                 unsized(control.rect.width) && unsized(control.rect.height);
  if (takes_parent_area) return *parent;
  Rect rect = control.rect;
  if (rect.width != kDefaultSize && rect.height != kDefaultSize) return rect;
  const Size content = ContentSize(control);
  // Each side is filled alone: a button 60 wide with default height becomes 60 by 14.
  if (rect.width == kDefaultSize) rect.width = content.width;
  if (rect.height == kDefaultSize) rect.height = content.height;
  return rect;
}

Rect InitialRect(const WindowDefinition& window) {
  return {window.x.value_or(0), window.y.value_or(0), window.width, window.height};
}

}  // namespace qx::runtime
