// The host's own window on Windows: one line saying what started or ended last, as the
// terminal's status line does, which stays on screen while every menu is hidden and takes the
// program's keys then. Lives on the front end's thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace qx::win32 {

// Its class, by which the menus find it so as to open clear of it.
inline constexpr wchar_t kStatusClass[] = L"QxStatusWindow";

class StatusWindow {
 public:
  // `title` and the texts are UTF-8. `closed` runs when the person closes the window.
  StatusWindow(const std::string& title, std::function<void()> closed);
  ~StatusWindow();
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;

  // Shows the line, when it differs from the one shown.
  void Show(const std::string& utf8);
  // Takes the keys, for when no other window of the program is on screen.
  void Activate();
  HWND Handle() const { return window_; }
  // The status bar inside it, whose text is the line.
  HWND Bar() const { return bar_; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);

  std::function<void()> closed_;
  HWND window_ = nullptr;
  HWND bar_ = nullptr;
  std::string shown_;
};

}  // namespace qx::win32
