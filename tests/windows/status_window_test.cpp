// The host's status window of the native front end: the session's status line shown in a
// window of its own, which takes the keys while no runtime window is on screen and ends the
// run when the person closes it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qx/win32/native_presenter.h"
#include "qx/win32/wide.h"

namespace {

using qx::win32::NativePresenter;

// What the status window held each time the run looked at the session. Each line, once
// shown, is followed by the next, which wakes the run as the host's news does.
class WatchingSession : public qx::win32::Session {
 public:
  explicit WatchingSession(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // The first look shows the first line; each later one the next.
  void Update() override {
    if (looks_++ > 0 && updates_ + 1 < lines_.size()) ++updates_;
  }
  bool Finished() const override {
    HWND window = FindWindowW(L"QxStatusWindow", L"Qxdrm");
    HWND bar = window != nullptr ? FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr) : nullptr;
    if (bar == nullptr) return true;
    wchar_t text[256] = {};
    SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    seen_.push_back(qx::win32::CodePage1252From(text));
    foreground_ = foreground_ || GetForegroundWindow() == window;
    const bool current = text == qx::win32::WideFromUtf8(lines_[updates_]);
    if (current && updates_ + 1 < lines_.size() && woken_after_ != updates_) {
      woken_after_ = updates_;
      presenter_->Wake();
    }
    if (!closing_ && text == qx::win32::WideFromUtf8(lines_.back())) {
      closing_ = true;
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return quit_ || seen_.size() > 200;  // a bound, should the close never arrive
  }
  bool TakeFunctionKey(int) override { return false; }
  std::string Status() const override { return lines_[updates_]; }
  void Quit() override { quit_ = true; }

  NativePresenter* presenter_ = nullptr;
  std::vector<std::string> lines_;
  std::size_t looks_ = 0;
  mutable std::size_t woken_after_ = SIZE_MAX;  // the line after which the run was woken
  std::size_t updates_ = 0;
  mutable bool closing_ = false;
  mutable std::vector<std::string> seen_;
  mutable bool foreground_ = false;
  bool quit_ = false;
};

TEST(StatusWindow, ShowsEachStatusLineTakesTheKeysWithNoWindowShownAndClosingItEndsTheRun) {
  // UTF-8 in, as the host's texts are; read back in Windows-1252.
  WatchingSession session({"Abriendo el menú...", "RvJEL.exe terminó con 0",
                           "Menú oculto; no espera a ningún procedimiento; F5 lo muestra"});
  NativePresenter presenter(".", "Qxdrm");
  session.presenter_ = &presenter;
  presenter.Run(session);
  ASSERT_GE(session.seen_.size(), 3u);
  EXPECT_EQ(session.seen_[0], "Abriendo el men\xFA...");
  EXPECT_EQ(session.seen_.back(), "Men\xFA oculto; no espera a ning\xFAn procedimiento; F5 lo muestra");
  EXPECT_NE(std::find(session.seen_.begin(), session.seen_.end(), "RvJEL.exe termin\xF3 con 0"),
            session.seen_.end());
  EXPECT_TRUE(session.quit_) << "closing the status window did not end the run";
  EXPECT_TRUE(session.foreground_) << "with no runtime window shown, the keys go nowhere";
  EXPECT_EQ(FindWindowW(L"QxStatusWindow", nullptr), nullptr) << "the window outlived the run";
}

TEST(StatusWindow, NoneWithoutATitle) {
  WatchingSession session({"Iniciado PUDR:LIQCNV en el hilo 5"});
  NativePresenter presenter(".");
  presenter.Run(session);
  EXPECT_TRUE(session.seen_.empty());
}

}  // namespace
