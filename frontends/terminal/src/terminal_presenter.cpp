#include "qx/terminal/terminal_presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>
#include <utility>

#include "qx/terminal/screen.h"

namespace qx::terminal {
namespace {

// The frame's two edges and the status line below the window.
constexpr int kFrameColumns = 2;
constexpr int kFrameRows = 2;
constexpr int kStatusRows = 1;
// A window is never sized below this, however small the terminal: the tree list must keep
// some rows.
constexpr std::int32_t kMinimumWidth = 120;
constexpr std::int32_t kMinimumHeight = 160;

}  // namespace

TerminalPresenter::TerminalPresenter() {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  runtime::SetPresenter(this);
}

TerminalPresenter::~TerminalPresenter() {
  StopAsking();
  runtime::SetPresenter(nullptr);  // returns once no call into us is in flight
  for (const int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

void TerminalPresenter::Wake() {
  if (wake_[1] < 0) return;
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing is lost when this write fails.
  [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
}

void TerminalPresenter::Publish(Snapshot snapshot) {
  {
    std::lock_guard lock(mutex_);
    if (closed_.contains(snapshot->window_id)) return;
    latest_[snapshot->window_id] = std::move(snapshot);
  }
  Wake();
}

void TerminalPresenter::Closed(std::int32_t window_id) {
  {
    std::lock_guard lock(mutex_);
    closed_.insert(window_id);
    latest_.erase(window_id);  // its definition may go with the module that owns it
  }
  Wake();
}

std::int32_t TerminalPresenter::Ask(const runtime::MessageRequest& request) {
  auto ask = std::make_shared<PendingAsk>(PendingAsk{request, std::nullopt});
  std::unique_lock lock(mutex_);
  if (!asking_) return FirstChoice(request);
  asks_.push_back(ask);
  lock.unlock();
  Wake();
  lock.lock();
  answered_.wait(lock, [&] { return ask->answer.has_value(); });
  return *ask->answer;
}

void TerminalPresenter::Answer(const std::shared_ptr<PendingAsk>& ask, std::int32_t button) {
  {
    std::lock_guard lock(mutex_);
    ask->answer = button;
    asks_.erase(std::remove(asks_.begin(), asks_.end(), ask), asks_.end());
  }
  answered_.notify_all();
}

void TerminalPresenter::StopAsking() {
  {
    std::lock_guard lock(mutex_);
    asking_ = false;
    for (const auto& ask : asks_) ask->answer = FirstChoice(ask->request);
    asks_.clear();
  }
  answered_.notify_all();
}

TerminalPresenter::Snapshot TerminalPresenter::Latest(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  const auto found = latest_.find(window_id);
  return found == latest_.end() ? nullptr : found->second;
}

bool TerminalPresenter::IsClosed(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  return closed_.contains(window_id);
}

std::map<std::int32_t, TerminalPresenter::Snapshot> TerminalPresenter::OpenWindows() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

TerminalPresenter::Snapshot TerminalPresenter::Shown() const {
  std::lock_guard lock(mutex_);
  for (auto it = latest_.rbegin(); it != latest_.rend(); ++it) {
    if (!it->second->hidden) return it->second;
  }
  return nullptr;
}

void TerminalPresenter::Run(Session& session) {
  sigset_t waiting_mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &waiting_mask);
  for (const int s : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigdelset(&waiting_mask, s);

  Screen screen;
  std::shared_ptr<PendingAsk> shown_ask;
  while (true) {
    session.Update();
    if (session.Finished()) break;

    const Snapshot shown = Shown();
    {
      std::lock_guard lock(mutex_);
      std::shared_ptr<PendingAsk> front = asks_.empty() ? nullptr : asks_.front();
      if (front != shown_ask) chosen_ = front != nullptr ? FirstChoice(front->request) : 0;
      shown_ask = std::move(front);
    }
    Local* local = nullptr;
    if (shown != nullptr) {
      local = &local_[shown->window_id];
      // The window moved its focus itself: the terminal follows.
      if (shown->focus != local->seen_focus) {
        local->seen_focus = shown->focus;
        if (shown->focus != 0 && shown->focus != local->view.focus) {
          local->view = View{};
          local->view.focus = shown->focus;
        }
      }
      // The window has caught up with the keys.
      if (const runtime::ControlSnapshot* list = shown->Control(local->view.focus);
          list != nullptr && list->selected_row == local->view.choosing) {
        local->view.choosing = 0;
      }
      const std::vector<std::int32_t> order = FocusOrder(*shown);
      if (std::find(order.begin(), order.end(), local->view.focus) == order.end()) {
        local->view = View{};
        local->view.focus = order.empty() ? 0 : order.front();
      }
      // A resizable window takes the terminal's size.
      const std::pair<int, int> size{screen.Columns(), screen.Rows()};
      if (shown->definition != nullptr && shown->definition->resizable && local->sized != size) {
        local->sized = size;
        runtime::Input resize;
        resize.kind = runtime::Input::Kind::kResize;
        // As tall as the terminal; as wide as its definition, unless the terminal is narrower.
        resize.width = std::max(
            std::min((size.first - kFrameColumns) * kUnitsPerColumn, shown->definition->width),
            kMinimumWidth);
        resize.height =
            std::max((size.second - kFrameRows - kStatusRows) * kUnitsPerRow, kMinimumHeight);
        if (resize.width != shown->rect.width || resize.height != shown->rect.height) {
          runtime::PostInput(shown->window_id, std::move(resize));
        }
      }
    }

    Grid grid = shown != nullptr ? Render(*shown, screen.Columns(), screen.Rows(), local->view)
                                 : Grid(screen.Columns(), screen.Rows());
    if (const std::string status = session.Status(); !status.empty()) DrawStatus(grid, status);
    if (shown_ask != nullptr) DrawMessage(grid, shown_ask->request, chosen_);
    screen.Draw(grid);

    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (ppoll(fds, wake_[0] >= 0 ? 2 : 1, nullptr, &waiting_mask) < 0 && errno != EINTR) break;
    if ((fds[1].revents & POLLIN) != 0) {
      char drained[64];
      while (read(wake_[0], drained, sizeof drained) > 0) {
      }
    }
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) break;  // the terminal is gone

    while (const std::optional<KeyPress> key = screen.ReadKey()) {
      if (key->function_key && key->code == KEY_RESIZE) continue;  // drawn anew below
      if (shown_ask != nullptr) {
        const MessageKey m = DecodeMessageKey(*key, shown_ask->request, chosen_);
        chosen_ = m.chosen;
        if (m.answer) {
          Answer(shown_ask, *m.answer);
          shown_ask.reset();
          break;  // the next box, if any, is shown before more keys are read
        }
        continue;
      }
      const Snapshot target = Shown();
      bool taken = false;
      if (target != nullptr) {
        Local& l = local_[target->window_id];
        const Decoded decoded = DecodeKey(*key, *target, l.view);
        l.view = decoded.view;
        for (const runtime::Input& input : decoded.inputs) runtime::PostInput(target->window_id, input);
        taken = decoded.handled;
      }
      if (!taken) session.TakeKey(*key);
    }
  }
  StopAsking();
}

}  // namespace qx::terminal
