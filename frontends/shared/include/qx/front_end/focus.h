// Which controls of a window a person can reach, and the order Tab visits them in.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/runtime/snapshot.h"

namespace qx::front_end {

// Shown: neither the control nor a control that holds it (its tab, the tab's sheet) is hidden.
bool Shown(const runtime::WindowSnapshot& s, const runtime::ControlSnapshot& c);
// Enabled: neither the control nor a control that holds it is disabled.
bool Enabled(const runtime::WindowSnapshot& s, const runtime::ControlSnapshot& c);
// Takes the focus: shown, enabled, and neither a sheet nor a tab.
bool TakesFocus(const runtime::WindowSnapshot& s, const runtime::ControlSnapshot& c);

// The controls that take the focus, in the order Tab visits them (the window's order).
std::vector<std::int32_t> FocusOrder(const runtime::WindowSnapshot& s);
// The first entry in FocusOrder, 0 for none.
std::int32_t FirstEntry(const runtime::WindowSnapshot& s);

}  // namespace qx::front_end
