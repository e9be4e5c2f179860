#include "qx/front_end/focus.h"

#include <algorithm>

namespace qx::front_end {
namespace {

using runtime::ControlKind;
using runtime::ControlSnapshot;
using runtime::WindowSnapshot;

const ControlSnapshot* Holder(const WindowSnapshot& s, const ControlSnapshot& c) {
  if (c.definition == nullptr || c.definition->parent == 0) return nullptr;
  return s.Control(c.definition->parent);
}

template <typename Flag>
bool AnyHolder(const WindowSnapshot& s, const ControlSnapshot& c, Flag flag) {
  // Bounded by the number of controls, so a definition whose parents go round cannot hang.
  std::size_t steps = 0;
  // Starts at the control itself, so its own flag counts too.
  for (const ControlSnapshot* p = &c; p != nullptr && steps <= s.controls.size();
       p = Holder(s, *p), ++steps) {
    if (flag(*p)) return true;
  }
  return false;
}

}  // namespace

bool Shown(const WindowSnapshot& s, const ControlSnapshot& c) {
  return !AnyHolder(s, c, [](const ControlSnapshot& p) { return p.hidden; });
}

bool Enabled(const WindowSnapshot& s, const ControlSnapshot& c) {
  return !AnyHolder(s, c, [](const ControlSnapshot& p) { return p.disabled; });
}

bool TakesFocus(const WindowSnapshot& s, const ControlSnapshot& c) {
  return c.kind != ControlKind::kSheet && c.kind != ControlKind::kTab && Shown(s, c) &&
         Enabled(s, c);
}

std::vector<std::int32_t> FocusOrder(const WindowSnapshot& s) {
  std::vector<std::int32_t> order;
  for (const ControlSnapshot& c : s.controls) {
    if (TakesFocus(s, c)) order.push_back(c.number);
  }
  return order;
}

std::int32_t FirstEntry(const WindowSnapshot& s) {
  // FocusOrder's controls, in its order, with no list made: the key bar asks at every frame.
  for (const ControlSnapshot& c : s.controls) {
    if (c.kind == ControlKind::kEntry && TakesFocus(s, c)) return c.number;
  }
  return 0;
}

}  // namespace qx::front_end
