// The system's keys as the runtime's key codes: the virtual-key code, with Alt adding 400h
// (Alt+F11 is 47Ah); 0 for a key with Ctrl or Shift, which the menu has no use for.
#pragma once

#include <cstdint>

namespace qx::win32 {

std::int32_t KeyCode(unsigned virtual_key, bool alt, bool ctrl, bool shift);

// The number of a function key pressed alone (F5 is 5), 0 for any other key.
int FunctionKey(unsigned virtual_key, bool alt, bool ctrl, bool shift);

}  // namespace qx::win32
