// The native front end of the Windows build: every open window of the runtime is a window of
// the system, made and brought up to date from its snapshots; what a person does to it is
// posted back as input, and message boxes are the system's own. The windows live on the thread
// that made the presenter and calls Run; the runtime's calls may come from any thread.
//
// While it lives it is the process's presenter: the constructor installs it and the
// destructor removes it.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "qx/runtime/presenter.h"
#include "qx/runtime/questions.h"

namespace qx::win32 {

class NativeWindow;
class StatusWindow;

// What the program around the windows adds to a run. Called on Run's thread.
class Session {
 public:
  virtual ~Session() = default;
  // After every wake-up: take in whatever arrived for the program.
  virtual void Update() = 0;
  // Whether Run should return.
  virtual bool Finished() const = 0;
  // A function key pressed alone (5 for F5) that no window took; whether it meant something.
  virtual bool TakeFunctionKey(int number) = 0;
  // The status line, UTF-8, looked at after every Update; "" for none.
  virtual std::string Status() const { return {}; }
  // The person closed the program's own window: the run should end.
  virtual void Quit() {}
};

class NativePresenter : public runtime::Presenter {
 public:
  using Snapshot = std::shared_ptr<const runtime::WindowSnapshot>;

  // `icons`: the folder of the definitions' icon files, UTF-8. With a `status_title`, Run
  // shows the session's status line in a window of that title, which also takes the keys
  // while no window of the runtime is on screen.
  explicit NativePresenter(std::string icons, std::string status_title = {});
  ~NativePresenter() override;
  NativePresenter(const NativePresenter&) = delete;
  NativePresenter& operator=(const NativePresenter&) = delete;

  void Publish(Snapshot snapshot) override;
  void Closed(std::int32_t window_id) override;
  // Waits for the person's answer in the system's message box; once Run has returned,
  // answers with the default button or the first of the set.
  std::int32_t Ask(const runtime::MessageRequest& request) override;

  // Runs the windows until the session is finished.
  void Run(Session& session);
  // Makes Run look at its session and the windows again; safe from any thread. Run waits for
  // nothing else: whatever changes what it shows (a snapshot, a notification, an interrupt)
  // calls this.
  void Wake();

  // Every window that has published and not closed, with its latest snapshot.
  std::map<std::int32_t, Snapshot> OpenWindows() const;

 private:
  static LRESULT CALLBACK WakeProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  // On Run's thread: the windows brought up to date, then the questions asked.
  void Sync();
  bool TakeKey(const MSG& message);

  runtime::Questions questions_;
  mutable std::mutex mutex_;
  std::map<std::int32_t, Snapshot> latest_;
  std::set<std::int32_t> changed_;
  std::set<std::int32_t> closed_;
  std::atomic<bool> wake_posted_{false};  // a wake-up waits in the queue

  // Run's thread only.
  std::wstring icons_;
  std::string status_title_;
  std::unique_ptr<StatusWindow> status_;
  HWND wake_ = nullptr;
  Session* session_ = nullptr;
  bool in_question_ = false;
  std::map<std::int32_t, std::unique_ptr<NativeWindow>> windows_;
  // Their numbers in the order they were made: numbers grow on each thread, not across them.
  std::vector<std::int32_t> made_;
};

}  // namespace qx::win32
