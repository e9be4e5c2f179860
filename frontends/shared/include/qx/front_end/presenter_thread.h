// The thread a runtime's own presenter lives on, for a process that installs no front end:
// started, kept for the process's life, and waited for until the presenter is installed.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace qx::front_end {

// Runs `body` on a new thread, detached, and returns once body has called the `installed` it
// is given (true), or false when no thread could be started.
inline bool StartPresenterThread(std::function<void(const std::function<void()>& installed)> body) {
  // Shared with the thread: it still holds it after the caller, told, has returned.
  struct Ready {
    std::mutex mutex;
    std::condition_variable done;
    bool installed = false;
  };
  const auto ready = std::make_shared<Ready>();
  try {
    std::thread([ready, body = std::move(body)] {
      body([ready] {
        std::lock_guard lock(ready->mutex);
        ready->installed = true;
        ready->done.notify_all();
      });
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  std::unique_lock lock(ready->mutex);
  ready->done.wait(lock, [&ready] { return ready->installed; });
  return true;
}

}  // namespace qx::front_end
