// Ends the test program when a piece of a test has not finished in time: a hung event loop or
// thread cannot be recovered, and failing beats hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace gh71::testing_support {

class Watchdog {
 public:
  explicit Watchdog(std::string what, std::chrono::seconds timeout = std::chrono::seconds(5))
      : what_(std::move(what)), thread_([this, timeout] {
          std::unique_lock lock(mutex_);
          if (!disarmed_.wait_for(lock, timeout, [this] { return done_; })) {
            std::fprintf(stderr, "FAILED: %s did not finish within %lld s\n", what_.c_str(),
                         static_cast<long long>(timeout.count()));
            std::fflush(stderr);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    disarmed_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable disarmed_;
  bool done_ = false;
  std::thread thread_;
};

// Runs `body` on a thread of its own and returns once the thread has ended, with whatever the
// thread's end destroys already destroyed.
inline void RunOnNewThread(const std::function<void()>& body) {
  Watchdog watchdog("a thread of the test");
  std::thread(body).join();
}

}  // namespace gh71::testing_support
