// Replacing the front end: the replacement returns only once no call of the one it replaced is
// in flight on any thread, and a front end may replace itself from inside one of its calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "qx/runtime/message.h"
#include "qx/runtime/presenter.h"

namespace qx::runtime::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 5s;

// Answers every message box, counting the calls in flight; a call waits for `gate` when given.
class CountingPresenter : public Presenter {
 public:
  explicit CountingPresenter(std::shared_future<void> gate = {}, bool replace_itself = false)
      : gate_(std::move(gate)), replace_itself_(replace_itself) {}

  void Publish(std::shared_ptr<const WindowSnapshot>) override {}
  void Closed(std::int32_t) override {}
  std::int32_t Ask(const MessageRequest&) override {
    in_flight_.fetch_add(1);
    calls_.fetch_add(1);
    if (replace_itself_) SetPresenter(nullptr);
    if (gate_.valid()) gate_.wait();
    in_flight_.fetch_sub(1);
    return button::kYes;
  }

  int InFlight() const { return in_flight_.load(); }
  int Calls() const { return calls_.load(); }

 private:
  const std::shared_future<void> gate_;
  const bool replace_itself_;
  std::atomic<int> in_flight_{0};
  std::atomic<int> calls_{0};
};

std::int32_t Ask() { return Message("?", "", Icon::kNone, button::kYes | button::kNo, 0, 0); }

// Calls held on more threads than the slot has counting lines, so that every line counts one.
TEST(PresenterSlot, AReplacementReturnsOnlyOnceNoCallOfTheOldOneIsInFlight) {
  std::promise<void> open_gate;
  CountingPresenter held(open_gate.get_future().share());
  CountingPresenter next;
  SetPresenter(&held);
  constexpr int kAskers = 40;
  std::vector<std::future<std::int32_t>> askers;
  for (int i = 0; i < kAskers; ++i) askers.push_back(std::async(std::launch::async, Ask));
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (held.InFlight() < kAskers && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  ASSERT_EQ(held.InFlight(), kAskers) << "the askers never all reached the presenter";

  std::atomic<int> in_flight_at_return{-1};
  std::thread replacer([&] {
    SetPresenter(&next);
    in_flight_at_return.store(held.InFlight());
  });
  std::this_thread::sleep_for(20ms);  // room for a replacement that does not wait to return
  EXPECT_EQ(in_flight_at_return.load(), -1) << "returned with calls of the old one in flight";
  open_gate.set_value();
  replacer.join();
  EXPECT_EQ(in_flight_at_return.load(), 0);
  for (auto& asker : askers) EXPECT_EQ(asker.get(), button::kYes);
  EXPECT_EQ(Ask(), button::kYes);
  EXPECT_EQ(next.Calls(), 1) << "the replacement gets the calls that follow";
  EXPECT_EQ(held.Calls(), kAskers);
  SetPresenter(nullptr);
}

TEST(PresenterSlot, AFrontEndMayRemoveItselfFromInsideItsOwnCall) {
  CountingPresenter leaving({}, true);
  SetPresenter(&leaving);
  auto answered = std::async(std::launch::async, Ask);
  ASSERT_EQ(answered.wait_for(kPatience), std::future_status::ready) << "the removal waited for itself";
  EXPECT_EQ(answered.get(), button::kYes);
  EXPECT_EQ(Ask(), button::kYes) << "with no front end, the first button answers";
  EXPECT_EQ(leaving.Calls(), 1);
}

}  // namespace
}  // namespace qx::runtime::testing
