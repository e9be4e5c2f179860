/*
 * Turns virtual-key codes into the numbers the runtime uses, with 0 for keys that do not count.
 */
#include "qx/win32/keys.h"

#include <windows.h>

namespace qx::win32 {

std::int32_t KeyCode(unsigned virtual_key, bool alt, bool ctrl, bool shift) {
  // Nothing above FFh passes, so the added 400h cannot overlap the key's bits.
  if (ctrl || shift || virtual_key == 0 || virtual_key > 0xFF) return 0;
  return static_cast<std::int32_t>(virtual_key) + (alt ? 0x400 : 0);
}

int FunctionKey(unsigned virtual_key, bool alt, bool ctrl, bool shift) {
  if (alt || ctrl || shift || virtual_key < VK_F1 || virtual_key > VK_F24) return 0;
  return static_cast<int>(virtual_key - VK_F1) + 1;
}

}  // namespace qx::win32
