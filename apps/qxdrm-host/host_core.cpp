#include "host_core.h"

#include <algorithm>
#include <iterator>

#include "gh71/globals.h"
#include "module_library.h"
#include "qx/runtime/activity_text.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/hot_key.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"
#include "qx/text.h"
#include "qx/utf8.h"

namespace qxdrm::apps {
namespace {

// What the menu tells thread 1 when it hides itself (1, that it has opened, needs nothing).
constexpr std::uint32_t kMenuHidden = 2;
// The menu reads the trigger of user event 400h here in GLO:QVARIA.
constexpr std::size_t kQvariaTrigger = 317;
// The menu's thread: as much stack as a sanitizer's build of it needs.
constexpr std::uint32_t kMenuStack = 4 * 1024 * 1024;
// How many threads that ended the host remembers: far more than can end between a Start and
// the notification or the OpenMenu that names the thread.
constexpr std::size_t kRememberedEnds = 256;

template <typename Map>
void KeepNewest(Map& map, std::size_t most) {
  while (map.size() > most) map.erase(map.begin());
}

// What the person has chosen in a menu, in their words (UTF-8): the tree's selected entry, the
// entry a focused drop-down list's box shows, or a focused button's text; "" elsewhere.
std::string ChosenIn(const qx::runtime::WindowSnapshot& snapshot) {
  const qx::runtime::ControlSnapshot* focused = snapshot.Control(snapshot.focus);
  if (focused == nullptr) return "";
  const auto row = [focused](std::int32_t number) {
    if (number < 1 || static_cast<std::size_t>(number) > focused->rows.size()) return std::string();
    return qx::ToUtf8(qx::TrimRight(focused->rows[static_cast<std::size_t>(number - 1)].text));
  };
  if (focused->tree) return row(focused->selected_row);
  if (focused->kind == qx::runtime::ControlKind::kDropList) return row(focused->box_row);
  if (focused->kind == qx::runtime::ControlKind::kButton) {
    return qx::ToUtf8(qx::TrimRight(qx::runtime::StripHotKey(focused->text).text));
  }
  return "";
}

}  // namespace

HostCore::HostCore(Procedure tree_app, std::function<void()> changed)
    : tree_app_(tree_app), changed_(std::move(changed)) {
  // The front end takes thread 1's notifications when it wakes: a notification wakes it.
  if (changed_) qx::runtime::WakeOnNotification(changed_);
}

HostCore::~HostCore() {
  if (changed_) qx::runtime::WakeOnNotification({});
}

std::int32_t HostCore::OpenMenu() {
  const std::int32_t thread = qx::runtime::Start(tree_app_, kMenuStack);
  if (thread == 0) return 0;
  {
    std::lock_guard lock(mutex_);
    ++menus_started_;
    Menu& menu = menus_[thread];
    // It may have published, or even ended, before Start returned.
    for (const auto& [id, info] : windows_) {
      if (info.thread == thread && menu.window == 0) menu.window = id;
    }
    if (menu.window == 0 && first_window_.contains(thread)) {
      menu.window = first_window_[thread];
      menu.closed = true;
    }
    menu.thread_ended = ended_.contains(thread);
    any_menu_opened_ = any_menu_opened_ || menu.window != 0;
    if (menu.closed && menu.thread_ended) menus_.erase(thread);
  }
  Changed();
  return thread;
}

void HostCore::TakeNotifications() {
  while (const auto n = qx::runtime::TakeNotification()) Take(*n);
}

void HostCore::Take(const qx::runtime::Notification& notification) {
  if (notification.code != kMenuHidden) return;
  std::vector<std::int32_t> due;
  {
    std::lock_guard lock(mutex_);
    const auto menu = menus_.find(notification.sender);
    if (menu == menus_.end()) return;
    // A thread that never ran (0) or has already ended will not end again: asking the menu
    // back at once would undo the hide the user asked for ([^]), so it waits for F5.
    const std::int32_t thread = notification.parameter;
    const auto ended = ended_.find(thread);
    const bool waits = thread != 0 && ended == ended_.end();
    menu->second.hidden_for = waits ? thread : 0;
    menu->second.hidden_after = waits ? 0 : thread;
    menu->second.hidden_after_name = ended != ended_.end() ? ended->second : "";
    due = DueLocked();
  }
  PostDue(due);
  Changed();
}

std::string HostCore::Published(const qx::runtime::WindowSnapshot& snapshot) {
  std::string title;
  {
    std::lock_guard lock(mutex_);
    if (!windows_.contains(snapshot.window_id)) ++windows_opened_;
    WindowInfo& info = windows_[snapshot.window_id];
    info.thread = snapshot.thread;
    info.hidden = snapshot.hidden;
    info.held = snapshot.held;
    info.input_taken = snapshot.input_taken;
    info.title = TitleLocked(snapshot);
    title = info.title;
    if (first_window_.emplace(snapshot.thread, snapshot.window_id).second) {
      KeepNewest(first_window_, kRememberedEnds);
    }
    const auto menu = menus_.find(snapshot.thread);
    if (menu != menus_.end() && menu->second.window == 0) {
      menu->second.window = snapshot.window_id;
      any_menu_opened_ = true;
    }
    // What the person chose in the menu, for the procedure it starts.
    if (menu != menus_.end() && menu->second.window == snapshot.window_id) {
      menu->second.chosen = ChosenIn(snapshot);
    }
  }
  handled_.notify_all();
  // No wake-up of its own: the front end, told of the snapshot next, wakes the same loop, and
  // a second wake-up would draw the window a second time.
  return title;
}

std::string HostCore::TitleLocked(const qx::runtime::WindowSnapshot& snapshot) const {
  const auto chosen = chosen_.find(snapshot.thread);
  const auto running = running_.find(snapshot.thread);
  if (chosen == chosen_.end() || running == running_.end() ||
      qx::TrimRight(snapshot.title) != qx::FromUtf8(running->second)) {
    return snapshot.title;
  }
  return qx::FromUtf8(chosen->second) + " (" + std::string(qx::TrimRight(snapshot.title)) + ")";
}

void HostCore::Closed(std::int32_t window_id) {
  {
    std::lock_guard lock(mutex_);
    windows_.erase(window_id);
    for (auto it = menus_.begin(); it != menus_.end();) {
      if (it->second.window == window_id) it->second.closed = true;
      it = it->second.closed && it->second.thread_ended ? menus_.erase(it) : std::next(it);
    }
  }
  handled_.notify_all();
  Changed();
}

void HostCore::Report(const qx::runtime::Activity& activity) {
  using Kind = qx::runtime::Activity::Kind;
  std::vector<std::int32_t> due;
  {
    std::lock_guard lock(mutex_);
    const std::string before = last_activity_;
    const bool menu_thread = activity.name == ModuleLibrary::kTreeAppName;  // a menu, which shows for itself
    switch (activity.kind) {
      case Kind::kThreadStarted: {
        running_[activity.thread] = activity.name;
        // Told from the starting thread before the new one runs: when that is a menu's, what
        // the person chose there.
        const auto starter = menus_.find(qx::runtime::ThreadNumber());
        if (!menu_thread && starter != menus_.end() && !starter->second.chosen.empty()) {
          chosen_[activity.thread] = starter->second.chosen;
        }
        break;
      }
      case Kind::kThreadEnded:
        ended_[activity.thread] = NamedLocked(activity.thread, activity.name);
        running_.erase(activity.thread);
        if (const auto menu = menus_.find(activity.thread); menu != menus_.end()) {
          menu->second.thread_ended = true;
        }
        due = DueLocked();
        ForgetEnded(activity.thread);
        break;
      case Kind::kProgramStarted:
      case Kind::kProgramEnded:
      case Kind::kProgramFailed:
        break;
    }
    // The person's words for what started and ended: the entry chosen, the menu itself.
    if (menu_thread && activity.kind == Kind::kThreadStarted) {
      last_report_ = "Menú de Facturación abierto (hilo " + std::to_string(activity.thread) + ")";
    } else if (menu_thread && activity.kind == Kind::kThreadEnded) {
      last_report_ = "Menú de Facturación cerrado (hilo " + std::to_string(activity.thread) + ")";
    } else if (activity.kind == Kind::kThreadStarted && chosen_.contains(activity.thread)) {
      last_report_ = "Iniciado " + NamedLocked(activity.thread, activity.name);
    } else if (activity.kind == Kind::kThreadEnded && chosen_.contains(activity.thread)) {
      last_report_ = NamedLocked(activity.thread, activity.name) + " terminó";
    } else {
      last_report_ = qx::runtime::ActivityText(activity);
    }
    if (activity.kind == Kind::kThreadEnded) chosen_.erase(activity.thread);
    if (!menu_thread) last_activity_ = last_report_;
    // The line names a start only until it says something else.
    if (last_activity_ != before) {
      last_started_ = activity.kind == Kind::kThreadStarted ? activity.thread : 0;
    }
  }
  PostDue(due);
  Changed();
}

std::string HostCore::NamedLocked(std::int32_t thread, const std::string& procedure) const {
  const auto chosen = chosen_.find(thread);
  if (chosen == chosen_.end()) return procedure + " (hilo " + std::to_string(thread) + ")";
  return chosen->second + " (" + procedure + ")";
}

void HostCore::ForgetEnded(std::int32_t thread) {
  if (const auto menu = menus_.find(thread); menu != menus_.end() && menu->second.closed) {
    menus_.erase(menu);
  }
  KeepNewest(ended_, kRememberedEnds);
  KeepNewest(first_window_, kRememberedEnds);
}

// A menu with window 7 and hidden_for 5 is returned once ended_ contains 5, and its hidden_for
// goes back to 0, so the next call does not return it again. A menu whose window is not known yet
// keeps its hidden_for and is looked at again on the next call.
std::vector<std::int32_t> HostCore::DueLocked() {
  std::vector<std::int32_t> due;
  for (auto& [thread, menu] : menus_) {
    if (menu.hidden_for != 0 && ended_.contains(menu.hidden_for) && menu.window != 0 &&
        !menu.closed) {
      due.push_back(menu.window);
      menu.hidden_for = 0;  // asked back once; a later hide names its own thread
    }
  }
  return due;
}

void HostCore::PostDue(const std::vector<std::int32_t>& windows) {
  for (const std::int32_t window : windows) PostShow(window);
}

std::int32_t HostCore::NewestMenu() const {
  std::lock_guard lock(mutex_);
  return NewestMenuLocked();
}

std::int32_t HostCore::NewestMenuLocked() const {
  std::int32_t newest = 0;
  for (const auto& [thread, menu] : menus_) {
    // Takes the highest id as the newest: open menus with windows 4 and 9 give 9.
    if (menu.window != 0 && !menu.closed && menu.window > newest) newest = menu.window;
  }
  return newest;
}

std::vector<std::int32_t> HostCore::MenuWindows() const {
  std::lock_guard lock(mutex_);
  return MenuWindowsLocked();
}

// The order is that of the menus' thread numbers, not of the window ids.
std::vector<std::int32_t> HostCore::MenuWindowsLocked() const {
  std::vector<std::int32_t> windows;
  for (const auto& [thread, menu] : menus_) {
    if (menu.window != 0 && !menu.closed) windows.push_back(menu.window);
  }
  return windows;
}

std::vector<std::int32_t> HostCore::OpenWindows() const {
  std::lock_guard lock(mutex_);
  std::vector<std::int32_t> windows;
  for (const auto& [id, info] : windows_) windows.push_back(id);
  return windows;
}

bool HostCore::IsMenu(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  for (const auto& [thread, menu] : menus_) {
    if (menu.window == window_id) return true;
  }
  return false;
}

bool HostCore::IsHidden(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(window_id);
  return it != windows_.end() && it->second.hidden;
}

namespace {

// The post is journalled before it is made, so that the audit trail never shows what the
// menu did with an event before the event itself; one the window could not take follows.
std::uint64_t PostJournalled(std::int32_t window_id, std::int32_t event, const std::string& what) {
  const bool journalled = qx::journal::Enabled();
  const std::string window = " window=" + std::to_string(window_id);
  if (journalled) qx::journal::Record("host post " + what + window);
  const std::uint64_t posted = qx::runtime::PostEvent(window_id, event);
  if (journalled && posted == 0) qx::journal::Record("host post dropped " + what + window);
  return posted;
}

// A menu busy elsewhere (its thread in a question) must not hold the host's keys for long.
constexpr std::chrono::seconds kUserEventBound{2};

}  // namespace

bool HostCore::UserEventHandledLocked() const {
  if (user_event_number_ == 0) return true;
  const auto it = windows_.find(user_event_window_);
  return it == windows_.end() || it->second.held || it->second.input_taken >= user_event_number_;
}

std::uint64_t HostCore::PostUserEvent(std::int32_t window_id, bool trigger) {
  // F7 and F8 in quick succession: the first event reads the trigger the second would set.
  std::unique_lock lock(mutex_);
  handled_.wait_for(lock, kUserEventBound, [this] { return UserEventHandledLocked(); });
  gh71::WriteQvariaInt32(kQvariaTrigger, trigger ? 1 : 0);
  lock.unlock();
  const std::uint64_t number =
      PostJournalled(window_id, qx::runtime::event::kUser,
                     std::string("event=400h trigger=") + (trigger ? "1" : "0"));
  lock.lock();
  if (number != 0) {
    user_event_window_ = window_id;
    user_event_number_ = number;
  }
  return number;
}

std::uint64_t HostCore::PostShow(std::int32_t window_id) {
  return PostJournalled(window_id, qx::runtime::event::kShowMenu, "event=99999");
}

bool HostCore::MenusDone() const {
  std::lock_guard lock(mutex_);
  return MenusDoneLocked();
}

bool HostCore::MenusDoneLocked() const {
  if (menus_started_ == 0) return false;
  for (const auto& [thread, menu] : menus_) {
    if (!menu.closed && !menu.thread_ended) return false;
  }
  return true;
}

bool HostCore::Done() const {
  std::lock_guard lock(mutex_);
  if (!MenusDoneLocked() || !windows_.empty()) return false;
  return std::none_of(running_.begin(), running_.end(),
                      [](const auto& r) { return r.second != ModuleLibrary::kTreeAppName; });
}

std::size_t HostCore::WindowsOpened() const {
  std::lock_guard lock(mutex_);
  return windows_opened_;
}

bool HostCore::AnyMenuOpened() const {
  std::lock_guard lock(mutex_);
  return any_menu_opened_;
}

void HostCore::CloseEverything() {
  std::vector<std::int32_t> others, menus;
  {
    std::lock_guard lock(mutex_);
    // The ids are copied under the lock and posted to after it, so Closed can take the lock and
    // erase windows while the posts go out.
    for (const auto& [id, info] : windows_) {
      bool is_menu = false;
      for (const auto& [thread, menu] : menus_) is_menu = is_menu || menu.window == id;
      (is_menu ? menus : others).push_back(id);
    }
  }
  // A procedure's window first, so a menu waiting on one (GenAyuda's) gets to its own close.
  for (const std::int32_t id : others) qx::runtime::PostEvent(id, qx::runtime::event::kCloseWindow);
  // The ids were gathered in ascending order, so going backwards asks menu window 6 to close
  // before menu window 2.
  for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
    qx::runtime::PostEvent(*it, qx::runtime::event::kCloseWindow);
  }
}

std::string HostCore::StatusLocked() const {
  for (const auto& [thread, menu] : menus_) {
    const auto window = windows_.find(menu.window);
    if (menu.closed || window == windows_.end() || !window->second.hidden) continue;
    // The procedure it waits for, or waited for, as the line named it when it started.
    std::string status = "Menú oculto";
    if (menu.hidden_for != 0) {
      const auto name = running_.find(menu.hidden_for);
      status += " hasta que termine " + (name != running_.end() ? NamedLocked(menu.hidden_for, name->second)
                                                               : "el hilo " + std::to_string(menu.hidden_for));
      return status + "; F5 lo muestra";
    }
    if (menu.hidden_after != 0) {
      status += "; " + (menu.hidden_after_name.empty() ? "el hilo " + std::to_string(menu.hidden_after)
                                                        : menu.hidden_after_name);
      status += " ya terminó";
    } else {
      status += "; no espera a ningún procedimiento";
    }
    return status + "; F5 lo muestra";
  }
  // A window the menu's own thread opened ("Generar Ayuda sobre...", the security tools) holds
  // the menu until it closes: said first, since the menu takes no key meanwhile.
  // With more than one menu shown, the one held is named by the number its frame shows.
  std::vector<std::int32_t> shown;
  for (const std::int32_t window : MenuWindowsLocked()) {
    if (const auto info = windows_.find(window); info != windows_.end() && !info->second.hidden) shown.push_back(window);
  }
  std::sort(shown.begin(), shown.end());
  for (const auto& [thread, menu] : menus_) {
    if (menu.closed || menu.window == 0) continue;
    for (const auto& [id, info] : windows_) {
      if (info.thread == thread && id != menu.window) {
        const auto at = std::find(shown.begin(), shown.end(), menu.window);
        const std::string which =
            shown.size() > 1 && at != shown.end() ? "el menú " + std::to_string(at - shown.begin() + 1) : "el menú";
        return qx::ToUtf8(info.title) + " retiene " + which + " hasta que se cierre";
      }
    }
  }
  // What still runs, unless the line has just said it.
  std::vector<std::pair<std::int32_t, std::string>> procedures;
  for (const auto& [thread, name] : running_) {
    if (name != ModuleLibrary::kTreeAppName) procedures.emplace_back(thread, name);
  }
  if (procedures.empty() || (procedures.size() == 1 && procedures[0].first == last_started_)) {
    return last_activity_;
  }
  const std::string running =
      procedures.size() == 1 ? NamedLocked(procedures[0].first, procedures[0].second)
                             : std::to_string(procedures.size()) + " procedimientos";
  return (last_activity_.empty() ? "" : last_activity_ + "; ") + "en curso: " + running;
}

std::string HostCore::StatusLine() const {
  std::lock_guard lock(mutex_);
  // The last menu closed over procedures' windows: they stay, and the line says how to go on.
  if (MenusDoneLocked() && !windows_.empty()) {
    const std::size_t n = windows_.size();
    return "Menú cerrado; " +
           (n == 1 ? std::string("sigue abierta 1 ventana") : "siguen abiertas " + std::to_string(n) + " ventanas") +
           " (F9 abre otro menú, F10 sale)";
  }
  std::string status = StatusLocked();
  // With nothing of the host's to say, what the runtime reported last: a menu's own start.
  if (status.empty()) status = NewestMenuLocked() == 0 ? "Abriendo el menú..." : last_report_;
  const std::size_t menus = MenuWindowsLocked().size();
  if (menus > 1) status += (status.empty() ? "" : "; ") + std::to_string(menus) + " menús abiertos";
  return status;
}

}  // namespace qxdrm::apps
