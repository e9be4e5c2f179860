// Replacing the front end: the replacement returns only once no call of the one it replaced is
// in flight on any thread, and a front end may replace itself from inside one of its calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <semaphore>
#include <thread>
#include <vector>

#include "qx/runtime/message.h"
#include "qx/runtime/presenter.h"

namespace qx::runtime::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 5s;

// Answers every message box, counting the calls in flight; a call waits for a pass through
// `gate` when given one.
class CountingPresenter : public Presenter {
 public:
  explicit CountingPresenter(std::counting_semaphore<>* gate = nullptr, bool replace_itself = false)
      : gate_(gate), replace_itself_(replace_itself) {}

  void Publish(std::shared_ptr<const WindowSnapshot>) override {}
  void Closed(std::int32_t) override {}
  std::int32_t Ask(const MessageRequest&) override {
    in_flight_.fetch_add(1);
    calls_.fetch_add(1);
    if (replace_itself_) SetPresenter(nullptr);
    if (gate_ != nullptr) gate_->acquire();
    in_flight_.fetch_sub(1);
    return button::kYes;
  }

  int InFlight() const { return in_flight_.load(); }
  int Calls() const { return calls_.load(); }

 private:
  std::counting_semaphore<>* const gate_;
  const bool replace_itself_;
  std::atomic<int> in_flight_{0};
  std::atomic<int> calls_{0};
};

std::int32_t Ask() { return Message("?", "", Icon::kNone, button::kYes | button::kNo, 0, 0); }

// Until `holds` is true; false after kPatience.
template <typename Condition>
bool Await(Condition holds) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Calls held on more threads than the slot has counting lines, so that every line counts one.
TEST(PresenterSlot, AReplacementReturnsOnlyOnceNoCallOfTheOldOneIsInFlight) {
  std::counting_semaphore<> gate(0);
  CountingPresenter held(&gate);
  CountingPresenter next;
  SetPresenter(&held);
  constexpr int kAskers = 40;
  std::vector<std::future<std::int32_t>> askers;
  for (int i = 0; i < kAskers; ++i) askers.push_back(std::async(std::launch::async, Ask));
  ASSERT_TRUE(Await([&] { return held.InFlight() == kAskers; }))
      << "the askers never all reached the presenter";

  std::atomic<int> in_flight_at_return{-1};
  std::thread replacer([&] {
    SetPresenter(&next);
    in_flight_at_return.store(held.InFlight());
  });
  // The old one's calls end one at a time: after each, the replacement is still waiting as
  // long as one is left.
  // Whatever is found, every call is let go in the end, so that the test ends.
  int left = kAskers;
  while (left > 1) {
    gate.release();
    --left;
    if (!Await([&] { return held.InFlight() == left; })) {
      ADD_FAILURE() << "a call did not end";
      break;
    }
    if (in_flight_at_return.load() != -1) {
      ADD_FAILURE() << "returned with " << left << " calls of the old one in flight";
      break;
    }
  }
  gate.release(left);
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
