/*
 * Runtime threads call Publish, Closed and Ask, which change the shared state under one mutex and
 * wake one condition variable; callers sleep on it in the waiting functions, whose conditions are
 * tried again at each wake. Input goes the other way: each input helper fills in an Input and
 * hands it to Post, which notes the number the runtime gave it, and WaitInputTaken compares those
 * numbers with what the snapshots say was taken.
 */
#include "qx/headless/headless_presenter.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qx::headless {

using runtime::Input;

HeadlessPresenter::HeadlessPresenter(std::chrono::milliseconds timeout, std::function<void()> changed)
    : timeout_(timeout), on_change_(std::move(changed)) {
  // Comes last, with every member built, because the runtime may call in from other threads as
  // soon as this is done.
  runtime::SetPresenter(this);
}

HeadlessPresenter::~HeadlessPresenter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;  // a message box still waiting gives up now
  }
  // The mutex must be free by now: an Ask woken here has to take it again before it can return,
  // and the call below waits for that return.
  changed_.notify_all();
  runtime::SetPresenter(nullptr);  // returns once no call into us is in flight
}

namespace {

void Remember(std::deque<runtime::MessageRequest>& kept, const runtime::MessageRequest& request) {
  kept.push_back(request);
  if (kept.size() > HeadlessPresenter::kRememberedMessages) kept.pop_front();
}

}  // namespace

// Tries `ready` under the lock before sleeping, at each wake and once more at the timeout, so the
// result is the condition's, not the clock's. The lock is free while asleep, which lets the
// runtime's calls in.
template <typename Ready>
bool HeadlessPresenter::WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready) const {
  return changed_.wait_for(lock, timeout_, ready);
}

void HeadlessPresenter::Publish(Snapshot snapshot) {
  {
    std::lock_guard lock(mutex_);
    if (keep_all_) all_.push_back(snapshot);
    // A late snapshot would put the window back in latest_ after Closed had erased it, and the
    // window would look open again.
    if (closed_.Contains(snapshot->window_id)) return;
    latest_[snapshot->window_id] = std::move(snapshot);
    // The mutex is not recursive, so on_change_ must not call a member that locks it.
    if (on_change_) on_change_();
  }
  changed_.notify_all();
}

void HeadlessPresenter::Closed(std::int32_t window_id) {
  {
    std::lock_guard lock(mutex_);
    // Erased and marked closed under one lock, so a waiter cannot catch the window between the
    // two.
    latest_.erase(window_id);
    closed_.Add(window_id);
    if (on_change_) on_change_();
  }
  changed_.notify_all();
}

std::int32_t HeadlessPresenter::Ask(const runtime::MessageRequest& request) {
  std::unique_lock lock(mutex_);
  Remember(messages_, request);
  ++asked_;
  // Noted before the wake below, so that a WaitInputTaken woken by it already finds this window
  // asking.
  asking_.insert(request.window_id);
  if (on_change_) on_change_();
  changed_.notify_all();
  const bool answered = WaitUntil(lock, [this] { return !answers_.empty() || closing_; });
  // Erasing by iterator takes out one entry; erasing by value would also drop those of other calls
  // still waiting for the same window.
  asking_.erase(asking_.find(request.window_id));
  if (!answered || answers_.empty()) {
    Remember(unanswered_, request);
    return 0;
  }
  const std::int32_t answer = answers_.front();
  answers_.pop_front();
  const std::size_t index = answers_taken_++;
  // Buttons are bits: with buttons 6, answer 4 is offered (6 & 4 is 4) and answer 1 is not (6 & 1
  // is 0). Either way the answer has left the queue and counted towards the index.
  if ((request.buttons & answer) == 0) {
    if (!not_offered_) not_offered_ = AnswerNotOffered{index, answer, request};
    return 0;
  }
  return answer;
}

std::optional<HeadlessPresenter::AnswerNotOffered> HeadlessPresenter::TakeAnswerNotOffered() {
  std::lock_guard lock(mutex_);
  // Leaves the optional empty, where a plain move would leave it holding a moved-from value; the
  // next answer not offered can then be kept.
  return std::exchange(not_offered_, std::nullopt);
}

void HeadlessPresenter::StopAnswering() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
}

void HeadlessPresenter::AnswerNext(std::int32_t button) {
  {
    std::lock_guard lock(mutex_);
    answers_.push_back(button);
  }
  // All are woken, as every kind of wait shares changed_: a single wake could go to a thread
  // waiting for something else.
  changed_.notify_all();
}

std::vector<runtime::MessageRequest> HeadlessPresenter::Messages() const {
  std::lock_guard lock(mutex_);
  return {messages_.begin(), messages_.end()};
}

std::vector<runtime::MessageRequest> HeadlessPresenter::UnansweredMessages() const {
  std::lock_guard lock(mutex_);
  return {unanswered_.begin(), unanswered_.end()};
}

bool HeadlessPresenter::WaitForMessages(std::size_t count) const {
  std::unique_lock lock(mutex_);
  // Counts asked_ and not messages_, whose size stops at 64: a wait for 65 would never be met.
  return WaitUntil(lock, [&] { return asked_ >= count; });
}

void HeadlessPresenter::KeepAllSnapshots(bool keep) {
  std::lock_guard lock(mutex_);
  // Turning it off leaves what all_ already holds.
  keep_all_ = keep;
}

std::vector<HeadlessPresenter::Snapshot> HeadlessPresenter::AllSnapshots() const {
  std::lock_guard lock(mutex_);
  return all_;
}

HeadlessPresenter::Snapshot HeadlessPresenter::Latest(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  const auto found = latest_.find(window_id);
  return found == latest_.end() ? nullptr : found->second;
}

HeadlessPresenter::Snapshot HeadlessPresenter::WaitFor(const Predicate& predicate) const {
  std::unique_lock lock(mutex_);
  Snapshot match;
  // The result can be ignored: `match` is set only when the predicate holds, so a timeout returns
  // nullptr.
  WaitUntil(lock, [&] {
    for (const auto& [id, snapshot] : latest_) {
      if (predicate(*snapshot)) {
        match = snapshot;
        return true;
      }
    }
    return false;
  });
  return match;
}

// Looks at that one window only: many waiters wake at each publish.
HeadlessPresenter::Snapshot HeadlessPresenter::WaitFor(std::int32_t window_id,
                                                       const Predicate& predicate) const {
  std::unique_lock lock(mutex_);
  Snapshot match;
  WaitUntil(lock, [&] {
    const auto found = latest_.find(window_id);
    if (found == latest_.end() || !predicate(*found->second)) return false;
    match = found->second;
    return true;
  });
  return match;
}

HeadlessPresenter::Snapshot HeadlessPresenter::WaitForNewer(std::int32_t window_id,
                                                            std::uint64_t sequence) const {
  // Only the latest snapshot is looked at: if 6 and 7 both come before a waiter on 5 gets to run,
  // it returns 7.
  return WaitFor(window_id,
                 [sequence](const runtime::WindowSnapshot& s) { return s.sequence > sequence; });
}

bool HeadlessPresenter::IsClosed(std::int32_t window_id) const {
  std::lock_guard lock(mutex_);
  return closed_.Contains(window_id);
}

bool HeadlessPresenter::WaitClosed(std::int32_t window_id) const {
  std::unique_lock lock(mutex_);
  // True at once if the window has already closed.
  return WaitUntil(lock, [&] { return closed_.Contains(window_id); });
}

bool HeadlessPresenter::Post(std::int32_t window_id, Input input) const {
  const std::uint64_t number = runtime::PostInput(window_id, std::move(input));
  if (number == 0) return false;
  std::lock_guard lock(mutex_);
  posted_[window_id] = number;
  return true;
}

void HeadlessPresenter::Awaiting(std::int32_t window_id, std::uint64_t number) const {
  std::lock_guard lock(mutex_);
  std::uint64_t& awaited = posted_[window_id];
  // The larger number stands: with 7 awaited, 5 changes nothing and 9 raises it. A new entry
  // starts at 0.
  awaited = std::max(awaited, number);
}

bool HeadlessPresenter::WaitInputTaken() const {
  std::unique_lock lock(mutex_);
  return WaitUntil(lock, [&] {
    // Settled windows are dropped at each wake and not looked at again; the rest stay for the next
    // call if this one times out. With number 12 posted, input_taken 11 keeps the entry and 12
    // drops it.
    std::erase_if(posted_, [&](const auto& posted) {
      const auto [id, number] = posted;
      const auto found = latest_.find(id);
      // A question of its thread waits for its answer before the window goes on.
      return closed_.Contains(id) || asking_.contains(id) ||
             (found != latest_.end() && (found->second->input_taken >= number || found->second->held));
    });
    return posted_.empty();
  });
}

bool HeadlessPresenter::Click(std::int32_t window_id, std::int32_t control) const {
  Input input;
  input.kind = Input::Kind::kAccept;
  input.control = control;
  return Post(window_id, std::move(input));
}

bool HeadlessPresenter::Choose(std::int32_t window_id, std::int32_t list, std::int32_t row) const {
  Input input;
  input.kind = Input::Kind::kSelect;
  input.control = list;
  input.row = row;
  return Post(window_id, std::move(input));
}

bool HeadlessPresenter::DoubleClick(std::int32_t window_id, std::int32_t list,
                                    std::int32_t row) const {
  // A refused selection stops the accept from being posted.
  return Choose(window_id, list, row) && Click(window_id, list);
}

bool HeadlessPresenter::Type(std::int32_t window_id, std::int32_t control,
                             std::string_view text) const {
  Input input;
  input.kind = Input::Kind::kSetText;
  input.control = control;
  input.text = std::string(text);
  return Post(window_id, std::move(input));
}

bool HeadlessPresenter::Toggle(std::int32_t window_id, std::int32_t check) const {
  Input input;
  input.kind = Input::Kind::kToggle;
  input.control = check;
  return Post(window_id, std::move(input));
}

bool HeadlessPresenter::Key(std::int32_t window_id, std::int32_t key_code) const {
  Input input;
  input.kind = Input::Kind::kKey;
  input.key_code = key_code;
  return Post(window_id, std::move(input));
}

bool HeadlessPresenter::CloseBox(std::int32_t window_id) const {
  // True says only that the request was posted; WaitClosed tells when the window has gone.
  Input input;
  input.kind = Input::Kind::kClose;
  return Post(window_id, std::move(input));
}

bool HeadlessPresenter::Resize(std::int32_t window_id, std::int32_t width,
                               std::int32_t height) const {
  Input input;
  input.kind = Input::Kind::kResize;
  input.width = width;
  input.height = height;
  return Post(window_id, std::move(input));
}

}  // namespace qx::headless
