// What the host adds to the terminal while the menus run: it takes thread 1's notifications,
// gives the status line, and has keys of its own: F5 asks a hidden menu back (the host does it
// by itself when the thread the menu hid for ends), F7 and F8 post user event 400h with and
// without its trigger, F9 opens another menu, F10 closes everything. (F6 is the terminal's:
// it moves between windows.) It ends the run when every
// menu has closed (or its thread ended without one), or the user interrupted the program.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include "host_core.h"
#include "qx/terminal/terminal_presenter.h"

namespace qxdrm::apps {

// The host's keys, as the help and the README's key table show them.
const std::vector<qx::terminal::HelpLine>& HostKeys();

class HostSession : public qx::terminal::Session {
 public:
  HostSession(qx::terminal::TerminalPresenter& presenter, HostCore& core,
              const volatile std::sig_atomic_t& interrupted_flag)
      : presenter_(presenter), core_(core), interrupted_(interrupted_flag) {}

  void Update() override;
  bool Finished() const override;
  std::string Status() const override;
  bool TakeKey(const qx::terminal::KeyPress& key) override;
  std::vector<qx::terminal::HelpLine> Keys() const override { return HostKeys(); }

 private:
  qx::terminal::TerminalPresenter& presenter_;
  HostCore& core_;
  const volatile std::sig_atomic_t& interrupted_;
  bool quitting_ = false;
};

}  // namespace qxdrm::apps
