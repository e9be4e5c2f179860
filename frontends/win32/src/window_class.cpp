/*
 * Registers a window class under the program's module, loading the common controls it needs
 * beforehand, and treats a class already there as success.
 */
#include "window_class.h"

#include <commctrl.h>

namespace qx::win32 {

bool RegisterWindowClass(const WindowClass& window_class) {
  const HINSTANCE program = GetModuleHandleW(nullptr);
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  // An earlier registration of the name stands; the procedure and background passed now are
  // ignored.
  if (GetClassInfoExW(program, window_class.name, &c)) return true;
  if (window_class.common_controls != 0) {
    INITCOMMONCONTROLSEX common{sizeof common, window_class.common_controls};
    InitCommonControlsEx(&common);
  }
  // Starts again from zeros after the lookup used the structure.
  c = WNDCLASSEXW{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = window_class.procedure;
  c.hInstance = program;
  c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  c.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));      // the standard application icon
  c.hbrBackground = window_class.background;
  c.lpszClassName = window_class.name;
  return RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace qx::win32
