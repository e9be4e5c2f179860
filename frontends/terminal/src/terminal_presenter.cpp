#include "qx/terminal/terminal_presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>
#include <utility>

#include "qx/cp1252.h"
#include "qx/runtime/window.h"
#include "qx/terminal/layout.h"
#include "qx/terminal/screen.h"
#include "qx/terminal/window_stack.h"
#include "qx/utf8.h"

namespace qx::terminal {
namespace {

constexpr std::int32_t kEscapeKey = 27;

}  // namespace

TerminalSettings TerminalSettings::FromEnvironment() {
  TerminalSettings settings;
  const char* no_colour = std::getenv("NO_COLOR");
  settings.colour = no_colour == nullptr || *no_colour == '\0';
  return settings;
}

TerminalPresenter::TerminalPresenter(TerminalSettings settings)
    : questions_(FirstChoice), settings_(settings) {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  runtime::SetPresenter(this);
}

TerminalPresenter::~TerminalPresenter() {
  questions_.Stop();
  runtime::SetPresenter(nullptr);  // returns once no call into us is in flight
  for (const int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

void TerminalPresenter::Wake() {
  if (wake_[1] < 0) return;
  // One wake-up a round is enough: a snapshot and the host's note of it come together.
  if (wake_pending_.exchange(true, std::memory_order_seq_cst)) return;
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing is lost when this write fails.
  [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
}

void TerminalPresenter::Publish(Snapshot snapshot) {
  {
    std::lock_guard lock(mutex_);
    const std::int32_t id = snapshot->window_id;
    if (closed_.Contains(id)) return;
    // A window that opens goes on top.
    if (!latest_.contains(id)) {
      order_.push_back(id);
      brought_ = 0;
    }
    latest_[id] = std::move(snapshot);
  }
  Wake();
}

void TerminalPresenter::Closed(std::int32_t window_id) {
  {
    std::lock_guard lock(mutex_);
    closed_.Add(window_id);
    latest_.erase(window_id);  // its definition may go with the module that owns it
    order_.erase(std::remove(order_.begin(), order_.end(), window_id), order_.end());
  }
  Wake();
}

std::vector<TerminalPresenter::Snapshot> TerminalPresenter::Stack() const {
  std::lock_guard lock(mutex_);
  std::vector<Stacked> shown;
  for (const std::int32_t id : order_) {
    const auto found = latest_.find(id);
    if (found != latest_.end() && !found->second->hidden) shown.push_back({id, found->second->thread});
  }
  std::vector<Stacked> stacked = HoldersAbove(std::move(shown));
  const auto brought = std::find_if(stacked.begin(), stacked.end(), [this](const Stacked& w) { return w.window_id == brought_; });
  if (brought != stacked.end()) std::rotate(brought, brought + 1, stacked.end());
  std::vector<Snapshot> stack;
  for (const Stacked& w : stacked) stack.push_back(latest_.at(w.window_id));
  return stack;
}

bool TerminalPresenter::AnyHidden() const {
  std::lock_guard lock(mutex_);
  return std::any_of(latest_.begin(), latest_.end(), [](const auto& w) { return w.second->hidden; });
}

std::vector<std::string> TerminalPresenter::HiddenWindows() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> hidden;
  for (const auto& [id, w] : latest_) {
    if (w->hidden) hidden.push_back(ToUtf8(w->title.empty() ? w->label : w->title) + ", hilo " + std::to_string(w->thread));
  }
  return hidden;
}

void TerminalPresenter::Rotate(bool forward) {
  std::vector<Stacked> shown;
  for (const Snapshot& w : Stack()) shown.push_back({w->window_id, w->thread});
  const std::vector<Stacked> rotated = Rotated(shown, forward);
  // The shown windows take their new order in the places they hold; hidden ones keep theirs.
  std::lock_guard lock(mutex_);
  if (!rotated.empty()) brought_ = rotated.back().window_id;
  std::size_t next = 0;
  for (std::int32_t& id : order_) {
    const bool was_shown = std::any_of(shown.begin(), shown.end(), [id](const Stacked& w) { return w.window_id == id; });
    if (was_shown && next < rotated.size()) id = rotated[next++].window_id;
  }
}

void TerminalPresenter::Raise(std::int32_t window_id) {
  std::lock_guard lock(mutex_);
  if (brought_ != window_id) brought_ = 0;
  const auto at = std::find(order_.begin(), order_.end(), window_id);
  if (at == order_.end() || at + 1 == order_.end()) return;
  order_.erase(at);
  order_.push_back(window_id);
}

std::int32_t TerminalPresenter::Ask(const runtime::MessageRequest& request) {
  return questions_.Ask(request, [this] { Wake(); });
}

TerminalPresenter::Snapshot TerminalPresenter::Latest(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  const auto found = latest_.find(window_id);
  return found == latest_.end() ? nullptr : found->second;
}

bool TerminalPresenter::IsClosed(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  return closed_.Contains(window_id);
}

std::map<std::int32_t, TerminalPresenter::Snapshot> TerminalPresenter::OpenWindows() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

Decoded TerminalPresenter::Click(const KeyPress& key, const runtime::WindowSnapshot& window,
                                 const View& view, int columns, int rows) {
  // Two presses on the same row within this long are a double click.
  constexpr auto kDoubleClick = std::chrono::milliseconds(400);
  const CellRect area = WindowArea(window, columns, rows);
  const int column = key.mouse.column - area.column;
  const int row = key.mouse.row - area.row;
  const Hit hit = HitTest(window, area.columns, area.rows, view, column, row);
  const auto now = std::chrono::steady_clock::now();
  const bool press = !key.mouse.release && !key.mouse.drag && key.mouse.button == 0;
  const bool twice = press && hit.row != 0 && last_click_.control == hit.control &&
                     last_click_.row == hit.row && now - last_click_.at < kDoubleClick;
  if (press) last_click_ = twice ? LastClick{} : LastClick{now, hit.control, hit.row};
  return DecodeMouse(key, window, view, hit, twice);
}

// The process's signal mask with the signals Run lets through while it waits.
sigset_t TerminalPresenter::WaitingMask() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (const int s : {SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigdelset(&mask, s);
  return mask;
}

void TerminalPresenter::Run(Session& session) {
  const sigset_t waiting_mask = WaitingMask();
  Screen screen(settings_.mouse);
  if (screen.Failed()) {
    failed_ = true;
    questions_.Stop();
    return;
  }
  Screen::WakeOnContinue(wake_[1]);
  while (true) {
    session.Update();
    if (session.Finished()) break;
    TakeFrontQuestion();
    std::vector<Snapshot> stack = Stack();
    if (shown_ask_ != nullptr) SizeForTerminal(stack, screen);
    ForgetClosed();
    const Snapshot shown = stack.empty() ? nullptr : stack.back();
    // Looked at on the snapshots drawn now, so that the keys next read meet what is drawn.
    const bool awaiting = StillAwaiting(stack);
    const Local* local = shown != nullptr ? &FollowWindow(*shown, screen, session) : nullptr;
    const bool too_small = shown != nullptr && !Fits(*shown, screen.Columns(), screen.Rows());
    // One frame per settled state: while the window has not yet taken the key, the frame
    // would show nothing of it, so it is drawn once the snapshot answering it has come.
    if (!awaiting) {
      screen.Draw(Compose(MakeFrame(stack, local, session, screen), screen.Columns(), screen.Rows(), canvas_));
    }
    if (screen.Gone()) break;  // its input ended or failed: nobody is there to answer
    if (!Wait(screen, waiting_mask, awaiting)) break;
    if (awaiting) continue;
    TakeKeys(screen, session, too_small);
  }
  Screen::WakeOnContinue(-1);
  questions_.Stop();
}

// A question holds its thread: the windows it holds take the terminal's size only once it is
// answered, and meanwhile are drawn at that size, so that the screen is laid out at once.
void TerminalPresenter::SizeForTerminal(std::vector<Snapshot>& stack, const Screen& screen) {
  for (Snapshot& w : stack) {
    if (w->definition == nullptr || !w->definition->resizable) continue;
    const runtime::Rect wanted = ClientSizeFor(*w, screen.Columns(), screen.Rows());
    if (wanted.width == w->rect.width && wanted.height == w->rect.height) continue;
    w = std::make_shared<const runtime::WindowSnapshot>(SizedFor(*w, screen.Columns(), screen.Rows()));
  }
}

void TerminalPresenter::ForgetClosed() {
  std::lock_guard lock(mutex_);
  std::erase_if(local_, [this](const auto& kept) { return !latest_.contains(kept.first); });
}

void TerminalPresenter::TakeFrontQuestion() {
  {
    std::lock_guard lock(mutex_);
    runtime::Questions::Ticket front = questions_.Front();
    if (front != shown_ask_) chosen_ = front != nullptr ? FirstChoice(front->request) : 0;
    shown_ask_ = std::move(front);
  }
  // A question comes up over its own window.
  if (shown_ask_ != nullptr) Raise(shown_ask_->request.window_id);
}

TerminalPresenter::Local& TerminalPresenter::FollowWindow(const runtime::WindowSnapshot& shown,
                                                          const Screen& screen, Session& session) {
  Local& local = local_[shown.window_id];
  // Once the window has taken the keys' input, the terminal shows what it says: where its
  // focus is, and an entry's cursor and selection.
  if (awaiting_.window != shown.window_id) FollowSnapshot(local.view, shown);
  // A resizable window takes the terminal's size, also while a question is open: the
  // window takes it when the answer lets it go on.
  const std::pair<int, int> size{screen.Columns(), screen.Rows()};
  if (shown.definition != nullptr && shown.definition->resizable && local.sized != size) {
    local.sized = size;
    const runtime::Rect wanted = ClientSizeFor(shown, size.first, size.second);
    runtime::Input resize;
    resize.kind = runtime::Input::Kind::kResize;
    resize.width = wanted.width;
    resize.height = wanted.height;
    // Compared with the window's own size: the one shown may be drawn at the wanted one.
    const Snapshot own = Latest(shown.window_id);
    const runtime::Rect& now = own != nullptr ? own->rect : shown.rect;
    if (resize.width != now.width || resize.height != now.height) {
      session.Sized(shown, resize.width, resize.height);
      runtime::PostInput(shown.window_id, std::move(resize));
    }
  }
  return local;
}

Frame TerminalPresenter::MakeFrame(const std::vector<Snapshot>& stack, const Local* local,
                                   const Session& session, const Screen& screen) const {
  Frame frame;
  for (const Snapshot& w : stack) {
    frame.windows.push_back(w.get());
    if (const auto kept = local_.find(w->window_id); kept != local_.end()) frame.views[w->window_id] = kept->second.view;
  }
  if (local != nullptr) {
    // Drawn as the window shows it: a key whose input it has not taken yet shows nothing of
    // its own (a dropped list and a scroll, the terminal's, stay while the focus does).
    frame.view = local->view;
    if (!stack.empty()) FollowSnapshot(frame.view, *stack.back());
  }
  // The program's, which knows what each report means to it (the host's HostCore).
  frame.status = session.Status();
  frame.some_window_hidden = AnyHidden();
  frame.ask = shown_ask_ != nullptr ? &shown_ask_->request : nullptr;
  frame.chosen = chosen_;
  frame.help = help_;
  frame.help_scroll = help_scroll_;
  if (help_search_) frame.help_search = ToUtf8(*help_search_);
  if (help_) frame.program_keys = session.Keys();
  if (help_) frame.hidden_windows = HiddenWindows();
  // What the terminal can show decides as much as what the person asked for.
  frame.options.colour = settings_.colour && screen.Colours() > 0;
  frame.options.few_colours = screen.Colours() > 0 && screen.Colours() < 256;
  frame.ascii = settings_.ascii;
  return frame;
}

// Keys typed ahead wait for the window to take the last input posted to it: the next key
// then meets the window as that input left it. A question, the window held by another of its
// thread or gone, also ends the wait: the keys go where the person now sees them go.
bool TerminalPresenter::StillAwaiting(const std::vector<Snapshot>& stack) {
  if (awaiting_.window != 0) {
    Snapshot latest;
    for (const Snapshot& w : stack) {
      if (w->window_id == awaiting_.window) latest = w;
    }
    if (latest == nullptr) latest = Latest(awaiting_.window);  // hidden, or closed
    if (latest == nullptr || latest->input_taken >= awaiting_.input || latest->held ||
        shown_ask_ != nullptr) {
      awaiting_ = Awaiting{};
    }
  }
  return awaiting_.window != 0;
}

bool TerminalPresenter::Wait(const Screen& screen, const sigset_t& waiting_mask, bool awaiting) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  if (awaiting) fds[0].fd = -1;  // the terminal's keys stay where they are: a snapshot wakes
  const timespec now{0, 0};
  if (ppoll(fds, wake_[0] >= 0 ? 2 : 1, screen.HasKeys() && !awaiting ? &now : nullptr, &waiting_mask) < 0 &&
      errno != EINTR) {
    return false;
  }
  if ((fds[1].revents & POLLIN) != 0) {
    char drained[64];
    while (read(wake_[0], drained, sizeof drained) == static_cast<ssize_t>(sizeof drained)) {
    }
    // Cleared once the pipe is empty and before the state is looked at again: a wake-up
    // from here on writes anew, and one before it is seen in the state.
    wake_pending_.store(false, std::memory_order_seq_cst);
  }
  return (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;  // false: the terminal is gone
}

void TerminalPresenter::TakeKeys(Screen& screen, Session& session, bool too_small) {
  while (std::optional<KeyPress> key = screen.ReadKey()) {
    if (TakeKey(*key, screen, session, too_small) == After::kDraw) break;
  }
}

TerminalPresenter::After TerminalPresenter::TakeKey(KeyPress& key, Screen& screen, Session& session,
                                                    bool too_small) {
  // A resize leaves the terminal's cells as it chose to reflow them, not as they were drawn:
  // the whole screen is drawn anew.
  if ((key.function_key && key.code == KEY_RESIZE) || IsRedraw(key)) {
    screen.Redraw();
    return After::kReadOn;
  }
  // F10 is the program's way out, under the help or a question too (their windows get their
  // default answers as everything closes).
  if (IsFunctionKey(key, 10) && (shown_ask_ != nullptr || help_)) {
    session.TakeKey(key);
    return After::kReadOn;
  }
  // A question the notice hides takes no answer: nobody has read it.
  if (shown_ask_ != nullptr && too_small) return After::kReadOn;
  if (shown_ask_ != nullptr) return QuestionKey(key, screen, session);
  if (help_) return HelpKey(key, screen, session);
  const std::vector<Snapshot> stack = Stack();
  if (stack.empty()) {
    if (IsHelp(key, false)) return ShowHelp();
    session.TakeKey(key);
    return After::kReadOn;
  }
  // The help shows at any size it fits, over the notice.
  if (too_small && IsHelp(key, false)) return ShowHelp();
  if (too_small) return TooSmallKey(key, *stack.back(), local_[stack.back()->window_id].view, session);
  return WindowKey(key, *stack.back(), screen, session);
}

TerminalPresenter::After TerminalPresenter::ShowHelp() {
  help_ = true;
  help_scroll_ = 0;
  help_search_.reset();
  return After::kReadOn;
}

TerminalPresenter::After TerminalPresenter::QuestionKey(const KeyPress& key, const Screen& screen, Session& session) {
  if (key.function_key && key.code == KEY_MOUSE) {
    // A click on one of the box's buttons answers with it.
    if (key.mouse.release || key.mouse.drag || key.mouse.button != 0) return After::kReadOn;
    std::vector<Snapshot> windows = Stack();
    SizeForTerminal(windows, screen);  // where the box is drawn
    const CellRect within = windows.empty()
                                ? CellRect{0, 0, screen.Columns(), std::max(screen.Rows() - kStatusRows, 0)}
                                : WindowArea(*windows.back(), screen.Columns(), screen.Rows());
    const std::int32_t button = MessageButtonAt(shown_ask_->request, within, key.mouse.column, key.mouse.row);
    if (button == 0) return After::kReadOn;
    session.Answered(shown_ask_->request, button);
    questions_.Answer(shown_ask_, button);
    shown_ask_.reset();
    return After::kDraw;
  }
  const MessageKey m = DecodeMessageKey(key, shown_ask_->request, chosen_);
  chosen_ = m.chosen;
  if (!m.answer) return After::kReadOn;
  session.Answered(shown_ask_->request, *m.answer);
  questions_.Answer(shown_ask_, *m.answer);
  shown_ask_.reset();
  return After::kDraw;  // the next box, if any, is shown before more keys are read
}

TerminalPresenter::After TerminalPresenter::HelpKey(const KeyPress& key, const Screen& screen,
                                                    const Session& session) {
  constexpr int kWheelUp = 64;
  constexpr int kWheelDown = 65;
  constexpr int kWheelRows = 3;
  // The frame borrows the snapshots: they are held here while it is used, as a menu thread
  // may publish a newer one at any moment and so free the one the frame points into.
  const std::vector<Snapshot> stack = Stack();
  Frame help;
  for (const Snapshot& w : stack) help.windows.push_back(w.get());
  help.program_keys = session.Keys();
  help.hidden_windows = HiddenWindows();
  const int limit = HelpScrollLimit(help, screen.Columns(), screen.Rows());
  const auto scroll = [&](int by) { help_scroll_ = std::clamp(help_scroll_ + by, 0, limit); };
  const bool escape = !key.function_key && key.code == kEscapeKey && !key.alt;
  const auto is_char = [&](char32_t c) { return !key.function_key && !key.alt && key.code == static_cast<std::int32_t>(c); };
  // "/" and a text, as in a pager: Enter goes to the next line that holds it.
  if (help_search_) {
    if (escape) {
      help_search_.reset();
    } else if (is_char('\r') || is_char('\n') || (key.function_key && key.code == KEY_ENTER)) {
      const auto found = HelpFind(help, screen.Columns(), ToUtf8(*help_search_), help_scroll_ + 1);
      if (found) scroll(*found - help_scroll_);
      help_search_.reset();
    } else if ((key.function_key && key.code == KEY_BACKSPACE) || is_char(127) || is_char(8)) {
      if (!help_search_->empty()) help_search_->pop_back();
    } else if (const int byte = cp1252::FromCodePoint(static_cast<char32_t>(key.code));
               !key.function_key && !key.alt && key.code >= 0x20 && key.code != 127 && byte >= 0) {
      *help_search_ += static_cast<char>(byte);
    }
    return After::kReadOn;
  }
  // The pager keys people expect (less, man), and the arrows and page keys.
  const int page = std::max(screen.Rows() - 6, 1);
  const std::pair<int, int> moves[] = {{KEY_DOWN, 1}, {KEY_UP, -1}, {KEY_NPAGE, page},
                                       {KEY_PPAGE, -page}, {KEY_HOME, -limit}, {KEY_END, limit}};
  for (const auto& [code, by] : moves) {
    if (key.function_key && key.code == code) scroll(by);
  }
  const std::pair<char32_t, int> letters[] = {{'j', 1}, {'k', -1}, {' ', page}, {'b', -page}, {'g', -limit}, {'G', limit}};
  for (const auto& [letter, by] : letters) {
    if (is_char(letter)) scroll(by);
  }
  if (is_char('/')) help_search_ = std::string();
  if (key.function_key && key.code == KEY_MOUSE && (key.mouse.button == kWheelUp || key.mouse.button == kWheelDown)) {
    scroll(key.mouse.button == kWheelUp ? -kWheelRows : kWheelRows);
    return After::kReadOn;
  }
  // Any of the keys that opened it, q, or Escape, puts the help away.
  const bool click = key.function_key && key.code == KEY_MOUSE && !key.mouse.release && key.mouse.button == 0;
  if (click || IsHelp(key, false) || escape || is_char('q')) help_ = false;
  return After::kReadOn;
}

// Nothing but closing reaches a window the terminal cannot show (Esc closes it, F10 all of
// them and ends the program, Ctrl+C still ends it): no key works on what nobody sees.
TerminalPresenter::After TerminalPresenter::TooSmallKey(const KeyPress& key, const runtime::WindowSnapshot& target,
                                                        const View& view, Session& session) {
  if (IsFunctionKey(key, 10)) {
    session.TakeKey(key);
    return After::kReadOn;
  }
  if (!key.function_key && key.code == kEscapeKey && !key.alt) {
    Decoded closing;
    closing.handled = true;
    closing.view = view;
    closing.inputs.emplace_back().kind = runtime::Input::Kind::kClose;
    PostInputs(closing, target);
    session.Gave(target, key, view, closing);
  }
  return After::kReadOn;
}

TerminalPresenter::After TerminalPresenter::WindowKey(KeyPress& key, const runtime::WindowSnapshot& target,
                                                      const Screen& screen, Session& session) {
  Local& l = local_[target.window_id];
  const runtime::ControlSnapshot* focused = target.Control(l.view.focus);
  if (IsHelp(key, focused != nullptr && focused->kind == runtime::ControlKind::kEntry)) return ShowHelp();
  if (IsNextWindow(key) || IsPreviousWindow(key)) {
    Rotate(IsNextWindow(key));
    return After::kDraw;
  }
  const Decoded decoded = key.function_key && key.code == KEY_MOUSE
                              ? Click(key, target, l.view, screen.Columns(), screen.Rows())
                              : DecodeKey(key, target, l.view);
  const View before = std::exchange(l.view, decoded.view);
  const std::uint64_t last = PostInputs(decoded, target);
  // What a held window refused is not the person's doing: they could not work it.
  if (decoded.handled && (decoded.inputs.empty() || last != 0)) session.Gave(target, key, before, decoded);
  if (last != 0) {
    awaiting_ = Awaiting{target.window_id, last};
    return After::kDraw;
  }
  if (!decoded.handled) session.TakeKey(key);
  return After::kReadOn;
}

std::uint64_t TerminalPresenter::PostInputs(const Decoded& decoded, const runtime::WindowSnapshot& target) {
  std::uint64_t last = 0;
  for (const runtime::Input& input : decoded.inputs) {
    last = std::max(last, runtime::PostInput(target.window_id, input));
  }
  return last;
}

}  // namespace qx::terminal
