// Thread numbers and starting procedures on threads of their own.
#include <pthread.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "activity_recorder.h"
#include "qx/literal.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/symbol.h"
#include "qx/runtime/threads.h"

using namespace std::chrono_literals;
using qx::runtime::Notification;
using qx::operator""_w1252;

// Exported under a sibling procedure's name, so that the journal can name it.
extern "C" void TestLiqCnv() QX_SYMBOL("PUDR:LIQCNV");

namespace {

constexpr auto kPatience = 5s;  // a thread that has not answered by then never will

// Codes the test procedures send to thread 1.
constexpr std::uint32_t kStarted = 11, kStack = 12, kParameter = 13;

// Takes the next notification sent to the calling thread. The test bodies run on thread 1, the
// number the report procedures notify. After five seconds it gives an empty optional, so a lost
// report fails the test that checks it instead of hanging the run.
std::optional<Notification> Next() { return qx::runtime::WaitNotification(kPatience); }

class Threads : public ::testing::Test {
 protected:
  // Next takes whatever is waiting first, so a notification left by an earlier test would be
  // mistaken for a report of the thread under test. The queue is emptied before the body starts.
  void SetUp() override {
    while (qx::runtime::TakeNotification()) {
    }
  }
  // Runs even when an ASSERT leaves the body early, so threads started by one test are joined
  // before the next begins.
  void TearDown() override { qx::runtime::JoinStartedThreads(); }
  qx::journal::Recorder journal_;
};

// Sends its own number as the parameter. The runtime fills in the sender itself, which lets a test
// compare the two.
void ReportNumber() { qx::runtime::Notify(1, kStarted, qx::runtime::ThreadNumber()); }

void ReportStack() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  // If the attributes cannot be read, size stays 0 and the caller's lower bound fails. Attributes
  // that were read must be destroyed again.
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  // The size goes in kilobytes to fit the signed 32-bit parameter: a stack of 4 MB is reported as
  // 4096.
  qx::runtime::Notify(1, kStack, static_cast<std::int32_t>(size / 1024));
}

// Guards seen_parameter, which a started thread writes and thread 1 reads.
std::mutex seen_mutex;
std::string seen_parameter;

// Waits for the go-ahead first, so that it reads its parameter only after the caller's text
// is gone.
void ReportParameter(const char* parameter) {
  // Without the go-ahead it ends silently, so a test waiting for kParameter times out too.
  if (!qx::runtime::WaitNotification(kPatience)) return;
  {
    std::lock_guard lock(seen_mutex);
    seen_parameter = parameter;
  }
  // Sent after the text is stored: once Next has returned this notification, seen_parameter holds
  // what the thread read.
  qx::runtime::Notify(1, kParameter, 0);
}

// Has internal linkage and so no exported name, which makes the journal fall back to its address.
// It notifies nobody, so a test can only join it.
void Unexported() {}

TEST_F(Threads, TheMainThreadIsOneAndOthersGetNumbersOfTheirOwn) {
  EXPECT_EQ(qx::runtime::ThreadNumber(), 1);
  std::int32_t first = 0, again = 0;
  // A plain std::thread, not made by Start, gets a number as well. Asking twice shows that the
  // number stays the same for the life of the thread.
  std::thread plain([&] {
    first = qx::runtime::ThreadNumber();
    again = qx::runtime::ThreadNumber();
  });
  plain.join();
  EXPECT_GT(first, 1);
  EXPECT_EQ(first, again);
  EXPECT_EQ(qx::runtime::ThreadNumber(), 1);
}

TEST_F(Threads, StartedThreadsRunWithTheNumberStartReturned) {
  std::set<std::int32_t> returned;
  // A set drops duplicates, so five entries mean five distinct numbers. Neither 0, which Start
  // returns when it starts nothing, nor 1, the main thread, may be among them.
  for (int i = 0; i < 5; ++i) returned.insert(qx::runtime::Start(ReportNumber, 25000));
  ASSERT_EQ(returned.size(), 5u) << "numbers are distinct";
  EXPECT_FALSE(returned.contains(0));
  EXPECT_FALSE(returned.contains(1));

  std::set<std::int32_t> reported;
  // The threads may report in any order, so the reports are gathered in a set and compared as a
  // whole; only the count of five is fixed.
  for (int i = 0; i < 5; ++i) {
    const std::optional<Notification> n = Next();
    ASSERT_TRUE(n.has_value()) << "started thread " << i << " never reported";
    EXPECT_EQ(n->code, kStarted);
    EXPECT_EQ(n->sender, n->parameter) << "the sender is the notifying thread";
    reported.insert(n->parameter);
  }
  EXPECT_EQ(reported, returned);
}

TEST_F(Threads, TheStackIsRaisedToTheSafeMinimumButNeverLowered) {
  constexpr std::uint32_t kBig = 4u * 1024 * 1024;
  struct Case {
    std::uint32_t asked;
    std::uint32_t at_least;
  };
  const Case cases[] = {
      {0, qx::runtime::kSafeMinimumStack},
      {25000, qx::runtime::kSafeMinimumStack},
      {qx::runtime::kSafeMinimumStack, qx::runtime::kSafeMinimumStack},
      {kBig, kBig},
  };
  for (const Case& c : cases) {
    ASSERT_NE(qx::runtime::Start(ReportStack, c.asked), 0);
    const std::optional<Notification> n = Next();
    ASSERT_TRUE(n.has_value()) << c.asked;
    // At least, not exactly, since a thread may get more than it asked for. For kBig the bound is
    // 4194304 / 1024 = 4096.
    EXPECT_GE(static_cast<std::uint32_t>(n->parameter), c.at_least / 1024) << "asked " << c.asked;
  }
}

TEST_F(Threads, TheParameterIsCopiedBeforeStartReturns) {
  // Held by pointer so that the text can be freed while the started thread is still waiting for
  // its go-ahead.
  auto text = std::make_unique<std::string>("Qxdrm:TreeApp");
  const std::int32_t number = qx::runtime::Start(ReportParameter, 25000, *text);
  ASSERT_NE(number, 0);
  // The same length keeps the string in its buffer, so a thread that held on to the caller's
  // pointer would read X's.
  text->assign(text->size(), 'X');
  text.reset();  // under AddressSanitizer a thread still reading it would be caught here
  qx::runtime::Notify(number, 1, 0);
  const std::optional<Notification> n = Next();
  ASSERT_TRUE(n.has_value());
  std::lock_guard lock(seen_mutex);
  EXPECT_EQ(seen_parameter, "Qxdrm:TreeApp");
}

TEST_F(Threads, EachStartIsJournalledBeforeTheThreadRuns) {
  const std::int32_t liq = qx::runtime::Start(TestLiqCnv, 25000);
  // Takes the report of this thread before the next start; otherwise the Next after it would
  // return this one and prove nothing about the second thread.
  ASSERT_TRUE(Next().has_value());
  const std::int32_t help = qx::runtime::Start(ReportParameter, 25000, "Qxdrm:TreeApp");
  qx::runtime::Notify(help, 1, 0);
  ASSERT_TRUE(Next().has_value());
  // The parameter goes in through the _w1252 literal, while the expected line is a plain literal:
  // the journal has to write the accented letter in the encoding of the source.
  const std::int32_t accented = qx::runtime::Start(ReportParameter, 25000, "Módulo"_w1252);
  qx::runtime::Notify(accented, 1, 0);
  ASSERT_TRUE(Next().has_value());
  const std::int32_t bare = qx::runtime::Start(Unexported, 25000);
  qx::runtime::JoinStartedThreads();

  const std::vector<std::string> starts = journal_.LinesStartingWith("thread start ");
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_EQ(starts[0], "thread start procedure=PUDR:LIQCNV stack=25000 parameter=- number=" +
                           std::to_string(liq));
  // ReportParameter has no exported name, so its address stands in the line and differs between
  // runs. Only the end of the line is compared.
  EXPECT_THAT(starts[1], ::testing::EndsWith(" stack=25000 parameter=Qxdrm:TreeApp number=" +
                                             std::to_string(help)));
  EXPECT_THAT(starts[2], ::testing::EndsWith(" parameter=Módulo number=" + std::to_string(accented)));
  EXPECT_THAT(starts[3], ::testing::StartsWith("thread start procedure=0x"))
      << "a procedure without an exported name is named by its address";
  EXPECT_THAT(starts[3], ::testing::EndsWith(" number=" + std::to_string(bare)));

  // The started thread's own notification comes after the line that announces it.
  const std::vector<std::string> lines = journal_.Lines();
  const auto start_at = std::find(lines.begin(), lines.end(), starts[0]);
  const auto notify_at =
      std::find(lines.begin(), lines.end(),
                "notify thread=1 code=" + std::to_string(kStarted) + " parameter=" + std::to_string(liq));
  // Must come first: a missing line would give lines.end(), which lies after start_at and would
  // satisfy the comparison below.
  ASSERT_NE(notify_at, lines.end());
  EXPECT_LT(start_at, notify_at);
}

TEST_F(Threads, NoProcedureStartsNothing) {
  // The casts pick the overload, since a bare nullptr would fit both kinds of procedure. One
  // refusal per overload makes the two error lines counted below.
  EXPECT_EQ(qx::runtime::Start(static_cast<qx::runtime::Procedure>(nullptr), 25000), 0);
  EXPECT_EQ(qx::runtime::Start(static_cast<qx::runtime::TextProcedure>(nullptr), 25000, "x"), 0);
  EXPECT_THAT(journal_.LinesStartingWith("thread start "),
              ::testing::Each(::testing::EndsWith(" number=0")));
  EXPECT_EQ(journal_.LinesStartingWith("runtime error thread start: no procedure").size(), 2u);
}

std::atomic<int> finished{0};

void Second() { finished.fetch_add(1); }
void First() {
  // Second is started from inside First, possibly when thread 1 is already joining. A join that
  // looked just once at the threads running could return with finished at 1.
  qx::runtime::Start(Second, 25000);
  finished.fetch_add(1);
}

TEST_F(Threads, JoinWaitsAlsoForThreadsStartedMeanwhile) {
  finished = 0;
  ASSERT_NE(qx::runtime::Start(First, 25000), 0);
  qx::runtime::JoinStartedThreads();
  EXPECT_EQ(finished.load(), 2);
}

TEST_F(Threads, TheFrontEndIsToldOfEachStartedThreadAndItsEnd) {
  // Made before Start so that it is there for both reports. Seen is read after the join, when the
  // end has been reported too. The notification TestLiqCnv sends stays queued until the next SetUp
  // drops it.
  qx::runtime::testing::ActivityRecorder recorder;
  const std::int32_t number = qx::runtime::Start(TestLiqCnv, 25000);
  ASSERT_NE(number, 0);
  qx::runtime::JoinStartedThreads();
  const std::vector<qx::runtime::Activity> seen = recorder.Seen();
  ASSERT_EQ(seen.size(), 2u);
  using Kind = qx::runtime::Activity::Kind;
  EXPECT_EQ(seen[0].kind, Kind::kThreadStarted);
  EXPECT_EQ(seen[1].kind, Kind::kThreadEnded);
  for (const qx::runtime::Activity& a : seen) {
    EXPECT_EQ(a.thread, number);
    EXPECT_EQ(a.name, "PUDR:LIQCNV");
  }
}

// Where a started thread's stack lies, and the word it waits for before it ends.
struct StackRange {
  // A half-open range: high is the first address past the stack.
  std::uintptr_t low = 0, high = 0;
};
std::mutex stacks_mutex;
std::vector<StackRange> stacks_seen;

void ReportStackRangeAndWait() {
  pthread_attr_t attributes;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
  }
  {
    std::lock_guard lock(stacks_mutex);
    const auto from = reinterpret_cast<std::uintptr_t>(low);
    stacks_seen.push_back({from, from + size});
  }
  // Sent after the range is stored, so when every thread has reported, stacks_seen is complete.
  qx::runtime::Notify(1, kStarted, qx::runtime::ThreadNumber());
  // Keeps the thread alive, and its stack in use, until the caller has heard from the others. The
  // result does not matter: after the timeout the thread ends anyway.
  qx::runtime::WaitNotification(kPatience);
}

// Starts `count` threads that report their stacks, waits until all run at once, then lets
// them end and waits for that; what they reported.
std::vector<StackRange> StacksOfThreadsAtOnce(int count) {
  {
    std::lock_guard lock(stacks_mutex);
    stacks_seen.clear();
  }
  std::vector<std::int32_t> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(qx::runtime::Start(ReportStackRangeAndWait, 25000));
  for (int i = 0; i < count; ++i) {
    // ASSERT cannot be used in a function that returns a value, and leaving here would skip the
    // release and the join of the threads already started.
    if (!Next().has_value()) ADD_FAILURE() << "started thread " << i << " never reported";
  }
  for (const std::int32_t number : numbers) qx::runtime::Notify(number, 1, 0);
  qx::runtime::JoinStartedThreads();
  std::lock_guard lock(stacks_mutex);
  return stacks_seen;
}

TEST_F(Threads, EachThreadRunningHasAStackOfItsOwnAndEndedThreadsStacksServeTheNext) {
  constexpr int kAtOnce = 8;
  // Sorted by low address, ranges that overlap show up between neighbours. [100,200) and [200,300)
  // are apart; [100,200) and [150,250) are not. The ranges come by value because they are sorted.
  const auto apart = [](std::vector<StackRange> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const StackRange& a, const StackRange& b) { return a.low < b.low; });
    for (std::size_t i = 1; i < ranges.size(); ++i) {
      if (ranges[i].low < ranges[i - 1].high) return false;
    }
    return true;
  };
  const std::vector<StackRange> first = StacksOfThreadsAtOnce(kAtOnce);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(kAtOnce));
  EXPECT_TRUE(apart(first)) << "two threads running at once shared a stack";
  // Joined, every one of those stacks is free again: the next threads run on them.
  const std::vector<StackRange> second = StacksOfThreadsAtOnce(kAtOnce);
  ASSERT_EQ(second.size(), static_cast<std::size_t>(kAtOnce));
  EXPECT_TRUE(apart(second)) << "two threads running at once shared a stack";
  // Which thread gets which stack is left open, so each range is looked up among all the first
  // ones, and both ends must match.
  for (const StackRange& s : second) {
    EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                            [&](const StackRange& f) { return f.low == s.low && f.high == s.high; }))
        << "a new stack was made while " << kAtOnce << " kept ones were free";
  }
}

}  // namespace

// Defined outside the unnamed namespace to match its exported declaration. It reports like
// ReportNumber, so tests can wait for it with Next.
void TestLiqCnv() { ReportNumber(); }
