// Message boxes waiting for a front end's answer: the runtime's thread that asks blocks in Ask
// until the front end's own thread answers, or until the front end stops asking, when every
// question waiting and every later one gets the answer nobody gave (its default, say). For the
// front ends' presenters; safe from any thread.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "qx/runtime/presenter.h"

namespace qx::runtime {

class Questions {
 public:
  struct Pending {
    MessageRequest request;
    std::optional<std::int32_t> answer;
  };
  using Ticket = std::shared_ptr<Pending>;
  using Unanswered = std::function<std::int32_t(const MessageRequest&)>;

  explicit Questions(Unanswered unanswered) : unanswered_(std::move(unanswered)) {}

  // Blocks until the question is answered; `queued` is called once it waits, to wake the
  // front end.
  std::int32_t Ask(const MessageRequest& request, const std::function<void()>& queued) {
    auto ask = std::make_shared<Pending>(Pending{request, std::nullopt});
    std::unique_lock lock(mutex_);
    if (!asking_) return unanswered_(request);
    waiting_.push_back(ask);
    lock.unlock();
    queued();
    lock.lock();
    answered_.wait(lock, [&] { return ask->answer.has_value(); });
    return *ask->answer;
  }

  // The question asked first and not yet answered, nullptr for none.
  Ticket Front() const {
    std::lock_guard lock(mutex_);
    return waiting_.empty() ? nullptr : waiting_.front();
  }

  void Answer(const Ticket& ask, std::int32_t button) {
    {
      std::lock_guard lock(mutex_);
      ask->answer = button;
      waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), ask), waiting_.end());
    }
    answered_.notify_all();
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      asking_ = false;
      for (const Ticket& ask : waiting_) ask->answer = unanswered_(ask->request);
      waiting_.clear();
    }
    answered_.notify_all();
  }

 private:
  const Unanswered unanswered_;
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  std::deque<Ticket> waiting_;
  bool asking_ = true;
};

}  // namespace qx::runtime
