// A front end without a screen: it keeps what the windows publish, answers message boxes
// from a script, and posts input as a person would. Every wait ends after the timeout it was
// built with, so a test whose window never gets there fails instead of hanging.
//
// While it lives it is the process's presenter: the constructor installs it and the
// destructor removes it (one at a time). All members are safe from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "qx/front_end/recently_closed.h"
#include "qx/runtime/presenter.h"

namespace qx::headless {

class HeadlessPresenter : public runtime::Presenter {
 public:
  using Snapshot = std::shared_ptr<const runtime::WindowSnapshot>;
  using Predicate = std::function<bool(const runtime::WindowSnapshot&)>;

  // `changed` runs after each snapshot, close and message box is kept (on the thread that
  // gave it, under the presenter's lock): for a caller that waits on something of its own.
  explicit HeadlessPresenter(std::chrono::milliseconds timeout = std::chrono::seconds(5),
                             std::function<void()> changed = {});
  ~HeadlessPresenter() override;
  HeadlessPresenter(const HeadlessPresenter&) = delete;
  HeadlessPresenter& operator=(const HeadlessPresenter&) = delete;

  std::chrono::milliseconds Timeout() const { return timeout_; }

  // The presenter's side of the seam, called by the runtime.
  void Publish(Snapshot snapshot) override;
  void Closed(std::int32_t window_id) override;
  // The next scripted answer; with none queued, waits up to the timeout for one, then answers
  // 0 and keeps the request among the unanswered. An answer the box has no button for is no
  // answer a person could give: the box gets 0, as closed, and the answer is kept for
  // TakeAnswerNotOffered.
  std::int32_t Ask(const runtime::MessageRequest& request) override;

  // Message boxes.
  void AnswerNext(std::int32_t button);
  // The first answer given (its place among AnswerNext's, from 0) that its box did not offer,
  // with the box; taken once.
  struct AnswerNotOffered {
    std::size_t answer_index = 0;
    std::int32_t button = 0;
    runtime::MessageRequest request;
  };
  std::optional<AnswerNotOffered> TakeAnswerNotOffered();
  // From now on a message box gets 0 at once, unanswered, as when the presenter goes away.
  void StopAnswering();
  // What is kept of message boxes is bounded, as of windows, so that a script asking questions
  // all day does not grow: the last kRememberedMessages asked, in order, and as many of the
  // unanswered.
  static constexpr std::size_t kRememberedMessages = 64;
  std::vector<runtime::MessageRequest> Messages() const;
  std::vector<runtime::MessageRequest> UnansweredMessages() const;
  // Until `count` message boxes have been asked since the presenter was made; false on timeout.
  bool WaitForMessages(std::size_t count) const;

  // Snapshots.
  // Keeps every snapshot published from now on, not only each window's latest.
  void KeepAllSnapshots(bool keep);
  std::vector<Snapshot> AllSnapshots() const;
  // Snapshots published from now on carry each list's record fields (ControlSnapshot::fields).
  void ReadListFields(bool read) { list_fields_ = read; }
  bool WantsListFields() const override { return list_fields_; }
  // nullptr before the window published, and once it has closed: a closed window is
  // forgotten, so that a script opening windows all day does not grow.
  Snapshot Latest(std::int32_t window_id) const;
  // The latest snapshot of any window (lowest id first) that satisfies the predicate, as soon
  // as there is one; nullptr on timeout. The predicate runs under the presenter's lock.
  Snapshot WaitFor(const Predicate& predicate) const;
  Snapshot WaitFor(std::int32_t window_id, const Predicate& predicate) const;
  // A window's first snapshot published after `sequence`; nullptr on timeout.
  Snapshot WaitForNewer(std::int32_t window_id, std::uint64_t sequence) const;
  // Among the last RecentlyClosed::kCapacity windows that closed.
  bool IsClosed(std::int32_t window_id) const;
  bool WaitClosed(std::int32_t window_id) const;

  // Input, as a person gives it. False when the window takes none (it is not open, or a later
  // window of its thread holds it).
  bool Post(std::int32_t window_id, runtime::Input input) const;
  // Counts what else was given to the window under `number` (an event the host posted, see
  // runtime::PostEvent) as input WaitInputTaken waits for.
  void Awaiting(std::int32_t window_id, std::uint64_t number) const;
  // Until every window input was posted to has taken the last of it (or closed, or is held,
  // which refuses more, or its thread waits for a message box's answer); false on timeout.
  bool WaitInputTaken() const;
  bool Click(std::int32_t window_id, std::int32_t control) const;
  bool Choose(std::int32_t window_id, std::int32_t list, std::int32_t row) const;
  // Chooses the row, then accepts the list.
  bool DoubleClick(std::int32_t window_id, std::int32_t list, std::int32_t row) const;
  // `text` is Windows-1252, as the window keeps it.
  bool Type(std::int32_t window_id, std::int32_t control, std::string_view text) const;
  bool Toggle(std::int32_t window_id, std::int32_t check) const;
  bool Key(std::int32_t window_id, std::int32_t key_code) const;
  bool CloseBox(std::int32_t window_id) const;
  bool Resize(std::int32_t window_id, std::int32_t width, std::int32_t height) const;

 private:
  template <typename Ready>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready) const;

  const std::chrono::milliseconds timeout_;
  const std::function<void()> on_change_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool closing_ = false;
  bool keep_all_ = false;
  std::atomic<bool> list_fields_ = false;
  std::map<std::int32_t, Snapshot> latest_;  // open windows
  std::vector<Snapshot> all_;
  front_end::RecentlyClosed closed_;
  std::deque<std::int32_t> answers_;
  std::size_t answers_taken_ = 0;
  std::optional<AnswerNotOffered> not_offered_;
  std::deque<runtime::MessageRequest> messages_;
  std::deque<runtime::MessageRequest> unanswered_;
  std::size_t asked_ = 0;  // every message box asked, remembered or not
  mutable std::map<std::int32_t, std::uint64_t> posted_;  // the last input's number, by window
  std::multiset<std::int32_t> asking_;  // the windows whose thread waits for an answer
};

}  // namespace qx::headless
