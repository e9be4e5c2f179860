// The host's side of a run, whichever front end shows it: the menus it opened (each TreeApp on
// a thread of its own), the windows on their threads, thread 1's notifications, and the work
// the runtime reports. When a menu has hidden itself for a thread (notification 2) and that
// thread ends, the host posts event 99999 to that menu, which shows itself again. A hide that
// names no running thread (0, or one whose end was already reported) stays until F5.
//
// Thread-safe: notifications are taken on thread 1, reports and publications arrive on any
// thread, and `changed` runs (without the lock) after anything that changed, a notification
// to thread 1 as well.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "qx/runtime/presenter.h"
#include "qx/runtime/threads.h"

namespace qxdrm::apps {

class HostCore {
 public:
  using Procedure = qx::runtime::Procedure;

  // Made on thread 1, whose notifications run `changed` as they arrive.
  HostCore(Procedure tree_app, std::function<void()> changed);
  ~HostCore();
  HostCore(const HostCore&) = delete;
  HostCore& operator=(const HostCore&) = delete;

  // Starts another menu on a new thread; its number, 0 when no thread could be started.
  std::int32_t OpenMenu();

  // Thread 1's notifications; call on thread 1.
  void TakeNotifications();
  void Take(const qx::runtime::Notification& notification);
  // What the front end's presenter is told, passed on by ReportingPresenter (Published just
  // before the front end is, which wakes its own loop). Published
  // returns the title the window is shown with (Windows-1252): a started procedure's window
  // named by the procedure gets the entry the person chose before it, "Liquidación
  // (PUDR:LIQCNV)"; any other keeps its own.
  std::string Published(const qx::runtime::WindowSnapshot& snapshot);
  void Closed(std::int32_t window_id);
  void Report(const qx::runtime::Activity& activity);

  // The newest menu window still open, 0 for none.
  std::int32_t NewestMenu() const;
  std::vector<std::int32_t> MenuWindows() const;
  std::vector<std::int32_t> OpenWindows() const;  // every window open, menus or not
  bool IsMenu(std::int32_t window_id) const;
  bool IsHidden(std::int32_t window_id) const;

  // User event 400h to a menu, with GLO:QVARIA's trigger (byte 317) set to 1 or 0 first, once
  // the 400h posted before it has been handled (or its window closed or held, or a bound
  // passed): the menu reads the trigger as it handles the event, and there is one for all.
  // Each returns the event's number (a snapshot's input_taken reaches it once the window has
  // handled it), 0 when the window is not open.
  std::uint64_t PostUserEvent(std::int32_t window_id, bool trigger);
  std::uint64_t PostShow(std::int32_t window_id);

  // Every menu opened has ended: its window closed, or its thread ended without one.
  bool MenusDone() const;
  // The run is over: every menu has ended, and no other window is open nor any procedure
  // still running that may open one. Closing the last menu leaves the procedures' windows
  // working.
  bool Done() const;
  // Some menu ever opened its window.
  bool AnyMenuOpened() const;
  // How many windows have opened since the run began, menus or not.
  std::size_t WindowsOpened() const;
  // Asks every open window to close, menus last-to-first, procedures' windows too.
  void CloseEverything();

  // The status line the front ends show and a script reads: what a hidden menu waits for;
  // else what last started or ended, and what procedures still run; when that says nothing,
  // what the runtime reported last (a menu's own start), or while no menu has opened yet, that
  // one is opening; with more than one menu open, how many.
  std::string StatusLine() const;

 private:
  void Changed() {
    if (changed_) changed_();
  }
  // Posts 99999 to each hidden menu whose thread has ended; under the lock, returns whom.
  std::vector<std::int32_t> DueLocked();
  void PostDue(const std::vector<std::int32_t>& windows);
  // Under the lock. StatusLocked: the host's own part of the status line (a hidden menu, what
  // last started or ended, what still runs), "" when it has nothing to say.
  std::string StatusLocked() const;
  std::int32_t NewestMenuLocked() const;
  std::vector<std::int32_t> MenuWindowsLocked() const;

  Procedure tree_app_;
  std::function<void()> changed_;
  mutable std::mutex mutex_;
  struct Menu {
    std::int32_t window = 0;      // 0 until the menu published its first window
    bool closed = false;          // its window closed
    bool thread_ended = false;
    std::int32_t hidden_for = 0;  // the running thread named by its last notification 2
    std::int32_t hidden_after = 0;  // or the thread it named that had already ended
    std::string hidden_after_name;  // that thread's procedure, as NamedLocked names it
    // What the person has chosen in it, as its window last showed (UTF-8): the entry its tree
    // shows selected, the drop-down box's row or the button, whichever has the focus.
    std::string chosen;
  };
  // A procedure in the person's words: the entry they chose, with the procedure after it
  // ("Liquidación (PUDR:LIQCNV)"); the procedure and its thread when no entry is known.
  std::string NamedLocked(std::int32_t thread, const std::string& procedure) const;
  // The title Published returns.
  std::string TitleLocked(const qx::runtime::WindowSnapshot& snapshot) const;
  std::map<std::int32_t, std::string> chosen_;  // running thread -> the entry that started it
  // A menu goes once its window has closed and its thread ended; what the host keeps of
  // threads that ended is bounded, so that a host open all day does not grow.
  void ForgetEnded(std::int32_t thread);
  bool MenusDoneLocked() const;
  std::map<std::int32_t, Menu> menus_;               // by thread number, until done
  std::size_t menus_started_ = 0;
  std::size_t windows_opened_ = 0;
  bool any_menu_opened_ = false;
  struct WindowInfo {
    std::int32_t thread = 0;
    bool hidden = false;
    bool held = false;               // a later window of its thread holds it
    std::uint64_t input_taken = 0;   // as its latest snapshot says
    std::string title;  // as shown (Windows-1252)
  };
  std::map<std::int32_t, WindowInfo> windows_;       // open windows
  // The last 400h posted, until its window has handled it; `handled_` wakes whoever waits.
  bool UserEventHandledLocked() const;
  std::int32_t user_event_window_ = 0;
  std::uint64_t user_event_number_ = 0;
  std::condition_variable handled_;
  // Of the threads that ended lately (thread numbers only grow, so the lowest go first), for
  // a menu whose thread ends before OpenMenu has it, and a hide that names a thread that has
  // already ended.
  std::map<std::int32_t, std::int32_t> first_window_;  // thread -> the first window it opened
  std::map<std::int32_t, std::string> ended_;        // threads that ended -> NamedLocked's name
  std::map<std::int32_t, std::string> running_;      // thread -> procedure, still running
  std::string last_activity_;                        // the last report not of a menu's thread
  std::string last_report_;                          // the last report of any thread
  std::int32_t last_started_ = 0;                    // the thread last_activity_ says started
};

}  // namespace qxdrm::apps
