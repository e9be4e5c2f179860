// The classes of the front end's own windows, registered with the system once each.
#pragma once

#include <windows.h>

namespace qx::win32 {

struct WindowClass {
  const wchar_t* name;
  WNDPROC procedure;
  HBRUSH background = nullptr;  // nullptr: the window paints its own
  DWORD common_controls = 0;    // the common controls it holds (ICC_...), made ready first
};

// Registers the class in this program, unless it is already; whether it is there now.
bool RegisterWindowClass(const WindowClass& window_class);

}  // namespace qx::win32
