// The terminal front end: it keeps the latest snapshot of each window, draws the one shown
// (the newest open window that is not hidden) on the terminal, answers message boxes in a
// small dialog and posts a person's keys to the window as input. The terminal is used only by
// the thread that calls Run; the runtime's calls may come from any thread.
//
// While it lives it is the process's presenter: the constructor installs it and the
// destructor removes it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qx/front_end/recently_closed.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/questions.h"
#include "qx/terminal/keys.h"
#include "qx/terminal/layout.h"
#include "qx/terminal/render.h"

#include <signal.h>

namespace qx::terminal {

class Screen;

// What the program around the terminal adds to a run. Called on Run's thread.
class Session {
 public:
  virtual ~Session() = default;
  // After every wake-up and every key: take in whatever arrived for the program.
  virtual void Update() = 0;
  // Whether Run should return.
  virtual bool Finished() const = 0;
  // The status line, UTF-8; "" for none.
  virtual std::string Status() const = 0;
  // A key no window took; returns whether it meant something to the program.
  virtual bool TakeKey(const KeyPress& key) = 0;
  // The keys TakeKey knows, for the help.
  virtual std::vector<HelpLine> Keys() const { return {}; }
  // What the person did, as the window took it, for a program that records the session: a key
  // or a click read against `before`, the terminal's view of the window then (its inputs
  // already posted); the size given to a resizable window; a question's answer.
  virtual void Gave(const runtime::WindowSnapshot& /*target*/, const KeyPress& /*key*/, const View& /*before*/,
                    const Decoded& /*decoded*/) {}
  virtual void Sized(const runtime::WindowSnapshot& /*window*/, std::int32_t /*width*/, std::int32_t /*height*/) {}
  virtual void Answered(const runtime::MessageRequest& /*request*/, std::int32_t /*button*/) {}
};

// How the terminal draws and what it reads, as the environment and the program's options say.
struct TerminalSettings {
  bool colour = true;  // false: attributes only
  bool ascii = false;  // frames, branch glyphs and text in ASCII
  bool mouse = true;   // clicks and the wheel reach the windows
  // A non-empty NO_COLOR turns colours off.
  static TerminalSettings FromEnvironment();
};

class TerminalPresenter : public runtime::Presenter {
 public:
  using Snapshot = std::shared_ptr<const runtime::WindowSnapshot>;

  explicit TerminalPresenter(TerminalSettings settings = TerminalSettings::FromEnvironment());
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  void Publish(Snapshot snapshot) override;
  void Closed(std::int32_t window_id) override;
  // Waits for the person's answer; once Run has returned (or before it starts, when the
  // presenter is going away), answers with the default button or the first of the set.
  std::int32_t Ask(const runtime::MessageRequest& request) override;

  // Turns the terminal on and runs until the session is finished, blocking while nothing
  // happens. SIGWINCH, SIGINT, SIGTERM, SIGHUP and SIGQUIT should be blocked in every thread: Run lets
  // them through only while it waits, so that a resize, or a handler the program installed for
  // the others, wakes it.
  void Run(Session& session);
  // Makes Run look at its session again; safe from any thread.
  void Wake();
  // Run returned at once: ncurses could not start on the terminal.
  bool Failed() const { return failed_; }

  Snapshot Latest(std::int32_t window_id) const;  // nullptr once closed or before publishing
  bool IsClosed(std::int32_t window_id) const;
  // Every window that has published and not closed, with its latest snapshot.
  std::map<std::int32_t, Snapshot> OpenWindows() const;

 private:
  // What the terminal keeps of a window besides its snapshot.
  struct Local {
    View view;
    std::pair<int, int> sized{0, 0};  // the terminal size last posted as the window's size
  };

  // Run's steps, in the order it takes them each time round.
  static sigset_t WaitingMask();
  // What the terminal kept of windows that have closed goes: a host opens menus all day.
  void ForgetClosed();
  // The resizable windows of `stack` drawn at the terminal's size while a question is open.
  void SizeForTerminal(std::vector<Snapshot>& stack, const Screen& screen);
  // The question to show: the first one waiting, its default button chosen when it is new.
  void TakeFrontQuestion();
  // The terminal's view of the window shown, brought up to what its latest snapshot says, and
  // the window sized to the terminal.
  Local& FollowWindow(const runtime::WindowSnapshot& shown, const Screen& screen, Session& session);
  Frame MakeFrame(const std::vector<Snapshot>& stack, const Local* local, const Session& session,
                  const Screen& screen) const;
  // Whether keys still wait for the window to show what the last one did, as `stack` shows it.
  bool StillAwaiting(const std::vector<Snapshot>& stack);
  // Until a key, a wake-up, a signal or the time something waits for; false when the terminal
  // is gone or the wait failed.
  bool Wait(const Screen& screen, const sigset_t& waiting_mask, bool awaiting);
  void TakeKeys(Screen& screen, Session& session, bool too_small);

  // What a key leaves to do: read the next one, or draw first (the window should show what
  // the key did before the next one meets it).
  enum class After { kReadOn, kDraw };
  After TakeKey(KeyPress& key, Screen& screen, Session& session, bool too_small);
  After ShowHelp();
  After QuestionKey(const KeyPress& key, const Screen& screen, Session& session);
  After HelpKey(const KeyPress& key, const Screen& screen, const Session& session);
  After TooSmallKey(const KeyPress& key, const runtime::WindowSnapshot& target, const View& view, Session& session);
  After WindowKey(KeyPress& key, const runtime::WindowSnapshot& target, const Screen& screen, Session& session);
  // Posts the key's inputs to the window; the number of the last one it took, 0 for none.
  std::uint64_t PostInputs(const Decoded& decoded, const runtime::WindowSnapshot& target);

  // A mouse report over the top window, with the double click told apart.
  Decoded Click(const KeyPress& key, const runtime::WindowSnapshot& window, const View& view,
                int columns, int rows);
  // The open windows that are not hidden, bottom to top, none above the window that holds
  // it; the top one takes the keys.
  std::vector<Snapshot> Stack() const;
  bool AnyHidden() const;
  // The hidden windows as the help lists them, in the order they opened.
  std::vector<std::string> HiddenWindows() const;
  // Moves the top window to the bottom (F6), or the bottom one to the top (Shift+F6), passing
  // over a window another holds.
  void Rotate(bool forward);
  void Raise(std::int32_t window_id);

  runtime::Questions questions_;
  mutable std::mutex mutex_;
  std::map<std::int32_t, Snapshot> latest_;  // open windows: a closed one is forgotten
  front_end::RecentlyClosed closed_;
  std::vector<std::int32_t> order_;  // open windows, bottom to top, as first published or raised
  // The window F6 brought to the top, above the newer window of its thread that holds it;
  // 0 once another window opens or is raised.
  std::int32_t brought_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> wake_pending_{false};  // a byte is in the pipe, or about to be
  const TerminalSettings settings_;

  // Run's own, on its thread only.
  Canvas canvas_;  // the grids each frame is drawn into
  std::map<std::int32_t, Local> local_;
  runtime::Questions::Ticket shown_ask_;  // the message box shown
  std::int32_t chosen_ = 0;  // the button chosen in the message box shown
  struct Awaiting {
    std::int32_t window = 0;  // 0: nothing awaited
    std::uint64_t input = 0;  // the number its snapshot's input_taken reaches
  } awaiting_;
  struct LastClick {
    std::chrono::steady_clock::time_point at{};
    std::int32_t control = 0;
    std::int32_t row = 0;
  } last_click_;
  bool help_ = false;
  bool failed_ = false;
  int help_scroll_ = 0;
  std::optional<std::string> help_search_;  // what is typed after "/" in the help, Windows-1252
};

}  // namespace qx::terminal
