/*
 * Runs a Window on a thread of its own so that a test can watch and drive it from another. Run
 * shares the window's address and id under the mutex, then loops: a kRunAction event takes one
 * function off the front of actions_ and calls it, and other events are copied to events_. Do
 * queues its function and posts kRunAction under one lock, which keeps queue and events in step.
 * The waits share one condition variable and give up after kTimeout.
 */
#include "window_fixture.h"

#include <ctime>

namespace qx::runtime::testing {
namespace {

// The event that carries a test's action to the window's thread.
constexpr std::int32_t kRunAction = event::kUser + 0x3F0;

// Counts only the CPU time of the calling thread, so the time NextEvent spends blocked adds
// nothing to an event's cpu.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

WindowThread::WindowThread(const WindowDefinition& definition, std::vector<Binding> bindings)
    : thread_([this, &definition, bindings = std::move(bindings)]() mutable {
        Run(definition, std::move(bindings));
      }) {}

WindowThread::~WindowThread() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kTimeout, [this] { return window_ != nullptr || finished_; });
    // Posting under the lock keeps the window alive for the call: Run clears window_ under the
    // same lock before its Window is destroyed.
    if (window_ != nullptr) window_->Post(event::kCloseWindow);
  }
  thread_.join();
}

void WindowThread::Run(const WindowDefinition& definition, std::vector<Binding> bindings) {
  Window window(definition, std::move(bindings));
  window.Open();
  {
    std::lock_guard lock(mutex_);
    window_ = &window;
    id_ = window.Id();
  }
  changed_.notify_all();
  for (;;) {
    const std::chrono::nanoseconds before = ThreadCpuTime();
    if (!window.NextEvent()) break;
    const std::chrono::nanoseconds cpu = ThreadCpuTime() - before;
    if (window.Event() == kRunAction) {
      std::function<void(Window&)> action;
      {
        std::lock_guard lock(mutex_);
        action = std::move(actions_.front());
        actions_.pop_front();
      }
      // Runs with the mutex free, so an action may itself call Post or Events without a deadlock.
      action(window);
      {
        std::lock_guard lock(mutex_);
        ++actions_done_;
      }
      changed_.notify_all();
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      events_.push_back(
          {window.Event(), window.Accepted(), window.Field(), window.KeyCode(), cpu});
    }
    changed_.notify_all();
    if (window.Event() == event::kCloseWindow) window.Close();
  }
  {
    std::lock_guard lock(mutex_);
    window_ = nullptr;
    finished_ = true;
  }
  changed_.notify_all();
}

std::int32_t WindowThread::Id() {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kTimeout, [this] { return id_ != 0; });
  return id_;
}

std::optional<TakenEvent> WindowThread::WaitEvent(std::size_t n) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, kTimeout, [&] { return events_.size() >= n; })) return std::nullopt;
  return events_[n - 1];
}

std::vector<TakenEvent> WindowThread::Events() {
  std::lock_guard lock(mutex_);
  return events_;
}

bool WindowThread::Do(std::function<void(Window&)> action) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kTimeout, [this] { return window_ != nullptr || finished_; });
  if (window_ == nullptr) return false;
  actions_.push_back(std::move(action));
  // Actions run in the order queued, so a count is enough: the third has mine = 3 and is done once
  // actions_done_ reaches 3.
  const std::size_t mine = ++actions_posted_;
  window_->Post(kRunAction);
  return changed_.wait_for(lock, kTimeout, [&] { return actions_done_ >= mine; });
}

bool WindowThread::Post(std::int32_t event, std::int32_t control) {
  std::lock_guard lock(mutex_);
  if (window_ == nullptr) return false;
  window_->Post(event, control);
  return true;
}

bool WindowThread::WaitFinished() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kTimeout, [this] { return finished_; });
}

}  // namespace qx::runtime::testing
