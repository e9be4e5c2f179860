// What the host adds to the terminal while the menu runs: it reads thread 1's notifications,
// knows which window is the menu, says on the status line when the menu has hidden itself,
// asks it back with event 99999 on F5, and ends the run when the menu has closed (or its
// thread ended without one, or the user interrupted the program).
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <string>

#include "qx/terminal/terminal_presenter.h"

namespace qxdrm::apps {

class HostSession : public qx::terminal::Session {
 public:
  // `menu_thread` is the number of the thread TreeApp runs on; `interrupted` is set by the
  // program's signal handlers.
  HostSession(qx::terminal::TerminalPresenter& presenter, std::int32_t menu_thread,
              const volatile std::sig_atomic_t& interrupted)
      : presenter_(presenter), menu_thread_(menu_thread), interrupted_(interrupted) {}

  // The menu's thread and every thread it started have ended; safe from any thread.
  void ThreadsEnded() {
    threads_ended_.store(true);
    presenter_.Wake();
  }

  void Update() override;
  bool Finished() const override;
  std::string Status() const override;
  bool TakeKey(const qx::terminal::KeyPress& key) override;

  // The menu's window, 0 until it published; still open once the run is over only when the
  // run was interrupted.
  std::int32_t MenuWindow() const { return menu_window_; }
  bool MenuOpen() const { return menu_window_ != 0 && !presenter_.IsClosed(menu_window_); }

 private:
  qx::terminal::TerminalPresenter& presenter_;
  const std::int32_t menu_thread_;
  const volatile std::sig_atomic_t& interrupted_;
  std::atomic<bool> threads_ended_{false};
  std::int32_t menu_window_ = 0;
  bool hidden_ = false;         // the menu's latest snapshot is hidden
  std::int32_t hidden_for_ = 0;  // the thread named by the last notification 2
};

}  // namespace qxdrm::apps
