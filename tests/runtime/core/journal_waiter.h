// A journal sink that a test can wait on, for lines recorded by threads it does not control.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/journal.h"

namespace qx::runtime::testing {

class JournalWaiter : public journal::Sink {
 public:
  JournalWaiter() { journal::Attach(*this); }
  ~JournalWaiter() override { journal::Detach(*this); }
  JournalWaiter(const JournalWaiter&) = delete;
  JournalWaiter& operator=(const JournalWaiter&) = delete;

  void Write(std::string_view line) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    changed_.notify_all();
  }

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  // Whether `count` lines starting with `prefix` were recorded within `timeout`.
  bool WaitFor(std::string_view prefix, std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
               return l.starts_with(prefix);
             })) >= count;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

}  // namespace qx::runtime::testing
