// Mailboxes of notifications, one per thread number.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <numeric>
#include <thread>
#include <vector>

#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"

using namespace std::chrono_literals;
using qx::runtime::Notification;

namespace {

class Mailbox : public ::testing::Test {
 protected:
  void SetUp() override {
    while (qx::runtime::TakeNotification()) {
    }
  }
  void TearDown() override { qx::runtime::JoinStartedThreads(); }
  qx::journal::Recorder journal_;
};

TEST_F(Mailbox, NotificationsArriveInOrderWithTheirSender) {
  qx::runtime::Notify(1, 1, 0);
  qx::runtime::Notify(1, 2, 7);
  std::thread other([] { qx::runtime::Notify(1, 3, -4); });
  other.join();

  const std::optional<Notification> a = qx::runtime::TakeNotification();
  const std::optional<Notification> b = qx::runtime::TakeNotification();
  const std::optional<Notification> c = qx::runtime::TakeNotification();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(*a, (Notification{1, 1, 0}));
  EXPECT_EQ(*b, (Notification{2, 1, 7}));
  EXPECT_EQ(c->code, 3u);
  EXPECT_EQ(c->parameter, -4);
  EXPECT_GT(c->sender, 1) << "the other thread's own number";
  EXPECT_FALSE(qx::runtime::TakeNotification().has_value());

  EXPECT_THAT(journal_.LinesStartingWith("notify "),
              ::testing::ElementsAre("notify thread=1 code=1 parameter=0",
                                     "notify thread=1 code=2 parameter=7",
                                     "notify thread=1 code=3 parameter=-4"));
}

TEST_F(Mailbox, EachThreadReadsOnlyItsOwn) {
  std::int32_t other_number = 0;
  std::optional<Notification> other_got;
  std::thread other([&] {
    other_number = qx::runtime::ThreadNumber();
    qx::runtime::Notify(1, 5, other_number);  // tells thread 1 whom to write to
    other_got = qx::runtime::WaitNotification(5s);
  });
  const std::optional<Notification> hello = qx::runtime::WaitNotification(5s);
  ASSERT_TRUE(hello.has_value());
  qx::runtime::Notify(hello->parameter, 6, 60);
  other.join();

  ASSERT_TRUE(other_got.has_value()) << "the other thread never received its notification";
  EXPECT_EQ(*other_got, (Notification{6, 1, 60}));
  EXPECT_FALSE(qx::runtime::TakeNotification().has_value()) << "thread 1 got another's mail";
}

// Many threads post to one box at once while its owner waits: each notification arrives once,
// each sender's in the order it posted them, and the waiting owner is always woken.
TEST_F(Mailbox, ManySendersAtOnceLoseNothingAndKeepEachSendersOrder) {
  constexpr int kSenders = 8;
  constexpr int kEach = 500;
  std::vector<std::thread> senders;
  for (int i = 0; i < kSenders; ++i) {
    senders.emplace_back([] {
      for (int n = 0; n < kEach; ++n) qx::runtime::Notify(1, 9, n);
    });
  }
  std::map<std::int32_t, std::vector<std::int32_t>> by_sender;
  int received = 0;
  while (received < kSenders * kEach) {
    const std::optional<Notification> n = qx::runtime::WaitNotification(5s);
    if (!n) break;
    by_sender[n->sender].push_back(n->parameter);
    ++received;
  }
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(received, kSenders * kEach) << "a waiting owner was not woken, or mail was lost";
  EXPECT_FALSE(qx::runtime::TakeNotification().has_value()) << "more arrived than was sent";
  ASSERT_EQ(by_sender.size(), std::size_t{kSenders});
  std::vector<std::int32_t> in_order(kEach);
  std::iota(in_order.begin(), in_order.end(), 0);
  for (const auto& [sender, parameters] : by_sender) EXPECT_EQ(parameters, in_order) << sender;
}

// Senders take turns, one thread after another (each ending with its mail still unread, so a
// later one may post on what it left), and one sender writes to more boxes than it keeps its
// own ways to: everything arrives once, in the order it was posted.
TEST_F(Mailbox, MailArrivesInTheOrderPostedWhateverThreadsPostedIt) {
  std::vector<std::int32_t> expected;
  for (int round = 0; round < 6; ++round) {
    std::thread([round] {
      qx::runtime::Notify(1, 4, 2 * round);
      qx::runtime::Notify(1, 4, 2 * round + 1);
    }).join();
    qx::runtime::Notify(1, 4, 100 + round);
    expected.insert(expected.end(), {2 * round, 2 * round + 1, 100 + round});
  }
  std::vector<std::int32_t> got;
  while (const auto n = qx::runtime::TakeNotification()) got.push_back(n->parameter);
  EXPECT_EQ(got, expected);

  // Six other threads' boxes and thread 1's, from one sender.
  std::vector<std::int32_t> numbers(6);
  std::vector<std::vector<std::int32_t>> received(6);
  std::vector<std::thread> owners;
  for (int i = 0; i < 6; ++i) {
    owners.emplace_back([&, i] {
      numbers[i] = qx::runtime::ThreadNumber();
      qx::runtime::Notify(1, 5, i);  // ready
      while (received[i].size() < 3) {
        const auto n = qx::runtime::WaitNotification(5s);
        if (!n) break;
        received[i].push_back(n->parameter);
      }
    });
  }
  for (int ready = 0; ready < 6; ++ready) ASSERT_TRUE(qx::runtime::WaitNotification(5s));
  std::thread([&] {
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 6; ++i) qx::runtime::Notify(numbers[i], 6, 10 * i + k);
      qx::runtime::Notify(1, 6, k);
    }
  }).join();
  for (std::thread& t : owners) t.join();
  for (int i = 0; i < 6; ++i) {
    EXPECT_THAT(received[i], ::testing::ElementsAre(10 * i, 10 * i + 1, 10 * i + 2)) << i;
  }
  got.clear();
  while (const auto n = qx::runtime::TakeNotification()) got.push_back(n->parameter);
  EXPECT_THAT(got, ::testing::ElementsAre(0, 1, 2));
}

// One sender posts more than its owner has room for between two readings, twice, with a
// reading between: whatever had to wait beside the full room, all arrive once, in order.
TEST_F(Mailbox, ASenderFarAheadOfItsReaderKeepsItsOrder) {
  constexpr int kBurst = 1000;  // far more than a sender keeps room for
  std::atomic<int> stage{0};
  std::thread sender([&] {
    for (int n = 0; n < kBurst; ++n) qx::runtime::Notify(1, 7, n);
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    for (int n = kBurst; n < 3 * kBurst; ++n) qx::runtime::Notify(1, 7, n);
  });
  while (stage.load() != 1) std::this_thread::yield();
  std::vector<std::int32_t> got;
  const std::optional<Notification> first = qx::runtime::TakeNotification();
  ASSERT_TRUE(first.has_value());
  got.push_back(first->parameter);
  stage.store(2);
  sender.join();
  while (const auto n = qx::runtime::TakeNotification()) got.push_back(n->parameter);

  std::vector<std::int32_t> in_order(3 * kBurst);
  std::iota(in_order.begin(), in_order.end(), 0);
  EXPECT_EQ(got, in_order);
}

// Each sender ends with its mail read before the next one starts, so that each posts on the
// lane the one before it left: what every one of them posts arrives.
TEST_F(Mailbox, MailOfASenderAfterAnotherThatEndedIsRead) {
  for (int round = 0; round < 4; ++round) {
    std::thread([round] { qx::runtime::Notify(1, 8, round); }).join();
    const std::optional<Notification> n = qx::runtime::TakeNotification();
    ASSERT_TRUE(n.has_value()) << "round " << round;
    EXPECT_EQ(n->parameter, round);
    EXPECT_FALSE(qx::runtime::TakeNotification().has_value());
  }
}

TEST_F(Mailbox, WaitingOnAnEmptyMailboxEndsEmptyHanded) {
  EXPECT_FALSE(qx::runtime::TakeNotification().has_value());
  EXPECT_FALSE(qx::runtime::WaitNotification(20ms).has_value());
  EXPECT_FALSE(qx::runtime::WaitNotification(-5ms).has_value());
}

// A thread that waits on something of its own is woken by each notification to it, on the
// sender's thread before Notify returns, until it asks for that no more; mail to another
// thread does not wake it.
TEST_F(Mailbox, AWakeUpOfTheOwnersRunsForEachNotificationToItUntilRemoved) {
  std::atomic<int> wakes{0};
  qx::runtime::WakeOnNotification([&wakes] { ++wakes; });
  std::int32_t other_number = 0;
  const auto from_another_thread = [&](std::int32_t to) {
    std::thread([&, to] {
      other_number = qx::runtime::ThreadNumber();
      qx::runtime::Notify(to == 0 ? other_number : to, 4, 0);
    }).join();
  };
  from_another_thread(1);
  EXPECT_EQ(wakes.load(), 1);
  from_another_thread(0);  // to the sender itself
  EXPECT_EQ(wakes.load(), 1) << "woken by mail to another thread";
  qx::runtime::Notify(1, 5, 0);
  EXPECT_EQ(wakes.load(), 2);
  qx::runtime::WakeOnNotification({});
  from_another_thread(1);
  EXPECT_EQ(wakes.load(), 2) << "woken once the wake-up was removed";
  int taken = 0;
  while (qx::runtime::TakeNotification()) ++taken;
  EXPECT_EQ(taken, 3) << "the wake-up took the place of a notification";
}

TEST_F(Mailbox, ANotificationToNoThreadIsDropped) {
  qx::runtime::Notify(0, 2, 5);
  EXPECT_THAT(journal_.Lines(),
              ::testing::ElementsAre("notify thread=0 code=2 parameter=5",
                                     ::testing::StartsWith("runtime error notify: there is no thread 0")));
}

}  // namespace
