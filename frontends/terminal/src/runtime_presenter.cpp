// The runtime's own presenter on Linux, for a process that installs no front end of its own
// (a caller of libQxdrm.so other than qxdrm-host) whose standard input and output are a
// terminal: the terminal front end, on a thread of its own, on the terminal while a window is
// open and off it in between, so that the caller has its terminal back when TREEAPP returns.
// The runtime loads this library (libqx_terminal_presenter.so, beside it) on the first window
// and calls QxStartPresenter.
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "qx/front_end/presenter_thread.h"
#include "qx/runtime/window.h"

#include "qx/terminal/keys.h"
#include "qx/terminal/layout.h"
#include "qx/terminal/terminal_presenter.h"

namespace {

// Hands everything to the terminal's presenter and counts the windows open, for the thread
// that turns the terminal on for them.
class WindowsOpen : public qx::runtime::Presenter {
 public:
  explicit WindowsOpen(qx::terminal::TerminalPresenter& terminal) : terminal_(terminal) {}

  void Publish(std::shared_ptr<const qx::runtime::WindowSnapshot> snapshot) override {
    {
      std::lock_guard lock(mutex_);
      open_.insert(snapshot->window_id);
    }
    changed_.notify_all();
    terminal_.Publish(std::move(snapshot));
  }
  // The last window closed: the terminal is off before its thread goes on (TREEAPP returns
  // to a caller that may write to the terminal at once).
  void Closed(std::int32_t window_id) override {
    std::unique_lock lock(mutex_);
    open_.erase(window_id);
    const bool last = open_.empty();
    lock.unlock();
    terminal_.Closed(window_id);
    lock.lock();
    if (last) changed_.wait_for(lock, kTerminalOff, [this] { return !running_ || !open_.empty(); });
  }
  std::int32_t Ask(const qx::runtime::MessageRequest& request) override { return terminal_.Ask(request); }
  void Report(const qx::runtime::Activity& activity) override { terminal_.Report(activity); }

  bool AnyOpen() const {
    std::lock_guard lock(mutex_);
    return !open_.empty();
  }
  std::set<std::int32_t> Open() const {
    std::lock_guard lock(mutex_);
    return open_;
  }
  // Until a window is open; the terminal is then on until none is.
  void AwaitOne() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !open_.empty(); });
    running_ = true;
  }
  void TerminalOff() {
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    changed_.notify_all();
  }

 private:
  qx::terminal::TerminalPresenter& terminal_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::int32_t> open_;
  bool running_ = false;  // the terminal is on for the windows
  static constexpr std::chrono::seconds kTerminalOff{2};
};

// Nothing of a host's but the way out the key bar offers: F10 closes every window open, as
// each window's close box does, so that the caller's TREEAPP returns. No status line of its
// own; done when no window is open.
class WhileOpen : public qx::terminal::Session {
 public:
  explicit WhileOpen(const WindowsOpen& windows) : windows_(windows) {}
  void Update() override {}
  bool Finished() const override { return !windows_.AnyOpen(); }
  std::string Status() const override { return {}; }
  bool TakeKey(const qx::terminal::KeyPress& key) override {
    if (!qx::terminal::IsFunctionKey(key, 10)) return false;
    // As a close box's event, not its input: a hidden menu, or one a later window of its
    // thread holds, refuses input and would stay open. The newest first, so that a window
    // holding a menu (GenAyuda's) is gone when the menu gets to its own close.
    const std::set<std::int32_t> open = windows_.Open();
    for (auto window = open.rbegin(); window != open.rend(); ++window) {
      qx::runtime::PostEvent(*window, qx::runtime::event::kCloseWindow);
    }
    return true;
  }
  std::vector<qx::terminal::HelpLine> Keys() const override {
    return {{"F10", "cierra todas las ventanas"}};
  }

 private:
  const WindowsOpen& windows_;
};

}  // namespace

// Starts the terminal's thread and returns once the presenter is installed: 1, or 0 when the
// thread could not be started.
extern "C" __attribute__((visibility("default"))) int QxStartPresenter() {
  return qx::front_end::StartPresenterThread([](const std::function<void()>& installed) {
    // The terminal's signals reach Run's waits only, as the presenter asks.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    qx::terminal::TerminalPresenter terminal;
    WindowsOpen windows(terminal);
    qx::runtime::SetPresenter(&windows);
    installed();
    WhileOpen session(windows);
    for (;;) {
      windows.AwaitOne();
      terminal.Run(session);
      windows.TerminalOff();
    }
  }) ? 1 : 0;
}
