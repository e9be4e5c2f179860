#include "status_window.h"

#include <commctrl.h>

#include <algorithm>

#include "qx/win32/wide.h"
#include "window_class.h"

namespace qx::win32 {
namespace {

constexpr int kWidestPx = 560;  // room for the longest line ("Menú oculto hasta que termine...")

}  // namespace

StatusWindow::StatusWindow(const std::string& title, std::function<void()> closed)
    : closed_(std::move(closed)) {
  RegisterWindowClass({kStatusClass, &StatusWindow::Procedure,
                       reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), ICC_BAR_CLASSES});
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  window_ = CreateWindowExW(0, kStatusClass, WideFromUtf8(title).c_str(), kStyle, 0, 0, 0, 0,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) return;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
  // The bar's own height, under the caption, at the bottom of the screen's free area: out of
  // the way of the menus, which the system places from the top.
  RECT bar{};
  if (bar_ != nullptr) GetWindowRect(bar_, &bar);
  RECT work{0, 0, 640, 480};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer{0, 0, std::min<LONG>(kWidestPx, work.right - work.left),
             std::max<LONG>(bar.bottom - bar.top, 1)};
  AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  SetWindowPos(window_, nullptr, work.left, work.bottom - height, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (bar_ != nullptr) SendMessageW(bar_, WM_SIZE, 0, 0);
  ShowWindow(window_, SW_SHOWNOACTIVATE);
}

StatusWindow::~StatusWindow() {
  if (window_ == nullptr) return;
  // Cleared first, so the messages DestroyWindow sends no longer reach an object being destroyed.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void StatusWindow::Show(const std::string& utf8) {
  // An unchanged line is not sent to the bar again.
  if (bar_ == nullptr || utf8 == shown_) return;
  shown_ = utf8;
  SendMessageW(bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(WideFromUtf8(utf8).c_str()));
}

void StatusWindow::Activate() {
  if (window_ == nullptr) return;
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
  SetFocus(window_);
}

LRESULT CALLBACK StatusWindow::Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<StatusWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr) {
    if (message == WM_CLOSE) {
      // Default handling would destroy the window here and leave window_ stale.
      if (self->closed_) self->closed_();
      return 0;  // the program ends the run, and the window with it
    }
    if (message == WM_SIZE && self->bar_ != nullptr) SendMessageW(self->bar_, WM_SIZE, 0, 0);
  }
  return DefWindowProcW(hwnd, message, w, l);
}

}  // namespace qx::win32
