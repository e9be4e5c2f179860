// A value read on many threads through each thread's own copy: what a reader must still see.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "qx/runtime/published.h"

namespace {

using qx::runtime::Published;

// A reader that kept an old copy sees a value published before it was told to look again.
TEST(Published, AReaderSeesWhatWasPublishedBeforeItLooksAgain) {
  Published<std::string> value("antes");
  std::string first;
  std::string second;
  std::thread reader;
  {
    std::atomic<int> step{0};
    reader = std::thread([&] {
      first = value.Read();
      step.store(1, std::memory_order_release);
      while (step.load(std::memory_order_acquire) != 2) std::this_thread::yield();
      second = value.Read();
    });
    while (step.load(std::memory_order_acquire) != 1) std::this_thread::yield();
    value.Replace("después");
    step.store(2, std::memory_order_release);
    reader.join();
  }
  EXPECT_EQ(first, "antes");
  EXPECT_EQ(second, "después");
}

// Two values of one type on one thread: the copy kept for one never answers for the other.
TEST(Published, TwoValuesOfOneTypeAreNotConfused) {
  Published<std::string> a("a");
  Published<std::string> b("b");
  const struct {
    Published<std::string>* value;
    const char* expected;
  } cases[] = {{&a, "a"}, {&b, "b"}, {&a, "a"}, {&b, "b"}};
  for (const auto& c : cases) EXPECT_EQ(c.value->Read(), c.expected);
  a.Change([](std::string& s) { s += "2"; });
  EXPECT_EQ(b.Read(), "b");
  EXPECT_EQ(a.Read(), "a2");
}

// A thread's last objects may read while the thread ends, after its own copy has gone.
TEST(Published, ReadsWhileTheThreadEnds) {
  static Published<std::string> value("al final");
  static std::string seen;
  struct ReadsWhenDestroyed {
    ~ReadsWhenDestroyed() { seen = value.Read(); }
  };
  std::thread([] {
    // Made before the thread's copy, so destroyed after it.
    thread_local ReadsWhenDestroyed last;
    (void)&last;
    EXPECT_EQ(value.Read(), "al final");
  }).join();
  EXPECT_EQ(seen, "al final");
}

}  // namespace
