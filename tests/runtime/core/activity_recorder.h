// A front end that only keeps the activity the runtime reports to it.
#pragma once

#include <mutex>
#include <vector>

#include "qx/runtime/presenter.h"

namespace qx::runtime::testing {

// Registers itself as the presenter for its lifetime and takes itself off in the destructor, so
// the runtime is not left pointing at a dead object. Copying is deleted because the registration
// refers to this one instance.
class ActivityRecorder : public Presenter {
 public:
  ActivityRecorder() { SetPresenter(this); }
  ~ActivityRecorder() override { SetPresenter(nullptr); }
  ActivityRecorder(const ActivityRecorder&) = delete;
  ActivityRecorder& operator=(const ActivityRecorder&) = delete;

  void Publish(std::shared_ptr<const WindowSnapshot>) override {}
  void Closed(std::int32_t) override {}
  // Answers at once, so a message request does not wait for a user.
  std::int32_t Ask(const MessageRequest&) override { return button::kOk; }
  void Report(const Activity& activity) override {
    std::lock_guard lock(mutex_);
    seen_.push_back(activity);
  }

  // Returns a copy made under the lock, so a caller can examine it while reports keep arriving.
  std::vector<Activity> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Activity> seen_;
};

}  // namespace qx::runtime::testing
