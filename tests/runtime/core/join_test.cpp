// Waiting for the started threads with a time limit, as a host does at its exit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "qx/runtime/threads.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kPatience = 5s;  // a thread let go that has not ended by then never will

std::atomic<bool> let_go{false};
std::atomic<int> ended{0};

void HoldUntilLetGo() {
  while (!let_go.load()) std::this_thread::sleep_for(1ms);
  ended.fetch_add(1);
}

void StartAnotherAndEnd() {
  qx::runtime::Start(HoldUntilLetGo, 25000);
  ended.fetch_add(1);
}

class JoinWithin : public ::testing::Test {
 protected:
  void SetUp() override {
    let_go = false;
    ended = 0;
  }
  void TearDown() override {
    let_go = true;
    qx::runtime::JoinStartedThreads();
  }
};

TEST_F(JoinWithin, NothingStartedIsJoinedAtOnce) {
  EXPECT_TRUE(qx::runtime::JoinStartedThreadsWithin(0ms));
}

// The host gives up on a thread that is stuck, and may wait for it again later.
TEST_F(JoinWithin, GivesUpOnAThreadStillRunningAndKeepsItToJoinLater) {
  ASSERT_NE(qx::runtime::Start(HoldUntilLetGo, 25000), 0);
  EXPECT_FALSE(qx::runtime::JoinStartedThreadsWithin(20ms));
  EXPECT_FALSE(qx::runtime::JoinStartedThreadsWithin(0ms)) << "the thread was dropped unjoined";
  let_go = true;
  EXPECT_TRUE(qx::runtime::JoinStartedThreadsWithin(kPatience));
  EXPECT_EQ(ended.load(), 1);
}

TEST_F(JoinWithin, WaitsAlsoForThreadsStartedMeanwhile) {
  ASSERT_NE(qx::runtime::Start(StartAnotherAndEnd, 25000), 0);
  let_go = true;
  EXPECT_TRUE(qx::runtime::JoinStartedThreadsWithin(kPatience));
  EXPECT_EQ(ended.load(), 2);
}

}  // namespace
