// A person's session in the terminal written down as a script that --script replays: the keys
// by the help's names, typed text as the entry's new text, clicks by control and row (never by
// screen cell, so that a replay at another size hits the same row), each question's answer
// before the step that raised it, and a wait for each window that opens, so that the replay
// does not run ahead of it. A step goes to the file as soon as the window has it.
//
// Passwords are never written: the one the host asks for at the start is typed before the
// session begins, and the replay asks for it again (or reads the same variable).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_config.h"
#include "host_core.h"
#include "qx/terminal/terminal_presenter.h"
#include "record_file.h"

namespace qxdrm::apps {

class SessionRecorder {
 public:
  using Open = std::map<std::int32_t, std::shared_ptr<const qx::runtime::WindowSnapshot>>;

  // Writes the file's first lines: how it was recorded and how to replay it.
  SessionRecorder(RecordFile& file, const HostOptions& options, const HostConfig& config);

  // A wait for each window shown since the last look.
  void Look(const Open& open);
  void Gave(const qx::runtime::WindowSnapshot& target, const qx::terminal::KeyPress& key,
            const qx::terminal::View& before, const qx::terminal::Decoded& decoded, const Open& open);
  void Sized(const qx::runtime::WindowSnapshot& window, std::int32_t width, std::int32_t height,
             const Open& open);
  void Answered(std::int32_t button);
  // One of the host's keys (F5, F7 to F10) that meant something; `menu` is the one F7 and F8 went to.
  void HostKey(int number, std::int32_t menu, const Open& open);

 private:
  // A step the person took starts here: an answer to a question it raises goes before it.
  void BeginStep() { tail_.clear(); }
  void Write(const std::string& lines);
  // The replay's steps go to `window` from here on: its wait, when it is new, else its name.
  void Aim(const qx::runtime::WindowSnapshot& window, const Open& open);
  void Announce(const qx::runtime::WindowSnapshot& window, const Open& open);
  std::string MouseSteps(const qx::runtime::WindowSnapshot& target, const qx::terminal::View& before,
                         const qx::terminal::Decoded& decoded) const;

  RecordFile& file_;
  // Open windows the replay has waited for, and whether each was shown at the last look: one
  // that comes back from hidden is waited for again, as the person waited to see it.
  std::map<std::int32_t, bool> announced_;
  std::int32_t target_ = 0;           // the window the replay's steps go to; 0: not known
  std::string tail_;                  // written since the last step began
};

// The host's session with a recorder watching: what the person gives the windows, the sizes
// the terminal gives them, the answers and the host's keys go to the recorder as they happen.
class RecordingSession : public qx::terminal::Session {
 public:
  RecordingSession(qx::terminal::Session& host, qx::terminal::TerminalPresenter& presenter, HostCore& core,
                   SessionRecorder& recorder)
      : host_(host), presenter_(presenter), core_(core), recorder_(recorder) {}

  void Update() override;
  bool Finished() const override { return host_.Finished(); }
  std::string Status() const override { return host_.Status(); }
  bool TakeKey(const qx::terminal::KeyPress& key) override;
  std::vector<qx::terminal::HelpLine> Keys() const override { return host_.Keys(); }
  void Gave(const qx::runtime::WindowSnapshot& target, const qx::terminal::KeyPress& key,
            const qx::terminal::View& before, const qx::terminal::Decoded& decoded) override;
  void Sized(const qx::runtime::WindowSnapshot& window, std::int32_t width, std::int32_t height) override;
  void Answered(const qx::runtime::MessageRequest& request, std::int32_t button) override;

 private:
  qx::terminal::Session& host_;
  qx::terminal::TerminalPresenter& presenter_;
  HostCore& core_;
  SessionRecorder& recorder_;
};

}  // namespace qxdrm::apps
