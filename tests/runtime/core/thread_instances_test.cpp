// Host per-thread variables (THR$GetInstance with no module), and many threads at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qx/runtime/journal.h"
#include "qx/runtime/module.h"
#include "qx/runtime/threads.h"
#include "test_module.h"

using qx::runtime::ThreadVariable;
using qx::runtime::testing::TestArea;
using qx::runtime::testing::TestModule;
using ::testing::ElementsAre;
using ::testing::SizeIs;

namespace {

// What the variables' constructors and destructors saw, in order.
std::mutex log_mutex;
std::vector<std::string> log_lines;

void Log(std::string line) {
  std::lock_guard lock(log_mutex);
  log_lines.push_back(std::move(line));
}

std::vector<std::string> TakeLog() {
  std::lock_guard lock(log_mutex);
  return std::exchange(log_lines, {});
}

struct alignas(64) Slot {
  const char* context;
  std::int32_t owner;
};

void ConstructSlot(void* instance, const void* context) {
  ::new (instance) Slot{static_cast<const char*>(context), qx::runtime::ThreadNumber()};
  Log(std::string("construct ") + static_cast<const char*>(context));
}

void DestroySlot(void* instance) {
  Slot* slot = std::launder(static_cast<Slot*>(instance));
  Log(std::string("destroy ") + slot->context);
  slot->~Slot();
}

ThreadVariable access_acc{sizeof(Slot), alignof(Slot), ConstructSlot, DestroySlot, "ACC"};
ThreadVariable access_dfr{sizeof(Slot), alignof(Slot), ConstructSlot, DestroySlot, "DFR"};
ThreadVariable global_request{sizeof(Slot), alignof(Slot), ConstructSlot, DestroySlot, "REQ"};

Slot* Instance(ThreadVariable& variable) {
  return static_cast<Slot*>(QxThrGetInstance(&variable, nullptr));
}

class Instances : public ::testing::Test {
 protected:
  void SetUp() override { TakeLog(); }
  void TearDown() override { qx::runtime::JoinStartedThreads(); }
  qx::journal::Recorder journal_;
};

TEST_F(Instances, EachThreadGetsItsOwnInstanceDestroyedNewestFirstAtItsEnd) {
  std::int32_t number = 0;
  bool same_again = false;
  bool owned = false;
  bool aligned = false;
  std::thread plain([&] {
    number = qx::runtime::ThreadNumber();
    Slot* acc = Instance(access_acc);
    Slot* dfr = Instance(access_dfr);
    same_again = Instance(access_acc) == acc;
    owned = acc->owner == number && dfr->owner == number && std::string(dfr->context) == "DFR";
    aligned = reinterpret_cast<std::uintptr_t>(acc) % alignof(Slot) == 0;
  });
  plain.join();
  EXPECT_TRUE(same_again);
  EXPECT_TRUE(owned) << "constructed on first use, on the thread, with its context";
  EXPECT_TRUE(aligned);
  EXPECT_THAT(TakeLog(), ElementsAre("construct ACC", "construct DFR", "destroy DFR", "destroy ACC"));

  // Thread 1's instance is another one, and lives on.
  const Slot* main_request = Instance(global_request);
  ASSERT_NE(main_request, nullptr);
  EXPECT_EQ(main_request->owner, 1);
  EXPECT_EQ(Instance(global_request), main_request);
  TakeLog();  // constructed now, or by an earlier run in this process

  ASSERT_NE(qx::runtime::Start([] { Instance(access_dfr); }, 25000), 0);
  qx::runtime::JoinStartedThreads();
  EXPECT_THAT(TakeLog(), ElementsAre("construct DFR", "destroy DFR"));
}

TEST_F(Instances, AVariableWithoutProceduresIsZeroedAndOneWithABadAlignmentIsRefused) {
  static ThreadVariable plain_bytes{24, 8, nullptr, nullptr, nullptr};
  static ThreadVariable crooked{8, 3, ConstructSlot, DestroySlot, "crooked"};
  bool zeroed = false;
  void* refused = &refused;
  std::thread plain([&] {
    const auto* bytes = static_cast<const unsigned char*>(QxThrGetInstance(&plain_bytes, nullptr));
    zeroed = bytes != nullptr && std::all_of(bytes, bytes + 24, [](unsigned char b) { return b == 0; });
    refused = QxThrGetInstance(&crooked, nullptr);
  });
  plain.join();
  EXPECT_TRUE(zeroed);
  EXPECT_EQ(refused, nullptr);
  EXPECT_THAT(TakeLog(), ::testing::IsEmpty()) << "the crooked variable was never constructed";
  EXPECT_THAT(journal_.LinesStartingWith("runtime error "),
              ElementsAre(::testing::HasSubstr("asks for alignment 3, which is not a power of two")));
}

// More variables than a thread keeps at hand, asked for in turns and orders that push each
// other out: each keeps its one instance, made once, and a wrong one is never handed out.
TEST_F(Instances, ManyVariablesAskedInTurnsEachKeepTheirOwnInstance) {
  constexpr int kVariables = 100;
  static ThreadVariable many[kVariables];
  for (ThreadVariable& v : many) {
    v = {sizeof(std::int64_t), alignof(std::int64_t), nullptr, nullptr, nullptr};
  }
  bool kept = true;
  std::thread asker([&] {
    std::vector<void*> first(kVariables);
    for (int i = 0; i < kVariables; ++i) {
      first[i] = QxThrGetInstance(&many[i], nullptr);
      *static_cast<std::int64_t*>(first[i]) = i;
    }
    for (int round = 0; round < 3; ++round) {
      for (int k = 0; k < kVariables; ++k) {
        const int i = round == 1 ? kVariables - 1 - k : (k * 37 + round) % kVariables;
        void* again = QxThrGetInstance(&many[i], nullptr);
        kept = kept && again == first[i] && *static_cast<std::int64_t*>(again) == i;
      }
    }
  });
  asker.join();
  EXPECT_TRUE(kept);
}

// Threads of both kinds ask for their instances at once, over and over; each must only ever
// see its own. ThreadSanitizer watches the registry while they do.
TEST_F(Instances, ManyThreadsAskingAtOnceEachSeeOnlyTheirOwn) {
  TestModule module;
  constexpr int kPlain = 6, kStarted = 6, kRounds = 300;
  static std::atomic<int> faults{0};
  static TestModule* shared = nullptr;
  static std::shared_future<void> go;
  std::promise<void> starting_gun;
  faults = 0;
  shared = &module;
  go = starting_gun.get_future().share();
  // Every thread first waits for all the others, so that their first uses meet.
  const auto work = [] {
    if (go.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      faults.fetch_add(1);
      return;
    }
    const std::int32_t me = qx::runtime::ThreadNumber();
    for (int round = 0; round < kRounds; ++round) {
      TestArea* area = shared->Mine();
      Slot* acc = Instance(access_acc);
      Slot* dfr = Instance(access_dfr);
      if (area == nullptr || acc == nullptr || dfr == nullptr) {
        faults.fetch_add(1);
        return;
      }
      if (area->owner != me || acc->owner != me || dfr->owner != me) faults.fetch_add(1);
      area->value = round;  // a write another thread would race on if the copy were shared
      acc->owner = me;
    }
  };
  std::vector<std::thread> plain;
  for (int i = 0; i < kPlain; ++i) plain.emplace_back(work);
  for (int i = 0; i < kStarted; ++i) EXPECT_NE(qx::runtime::Start(work, 25000), 0);
  starting_gun.set_value();
  work();
  for (std::thread& t : plain) t.join();
  qx::runtime::JoinStartedThreads();

  EXPECT_EQ(faults.load(), 0);
  // Thread 1 had its area from the load; every other thread got one and gave it back.
  const auto constructs = module.Events("thread_construct");
  const auto destructs = module.Events("thread_destruct");
  EXPECT_THAT(constructs, SizeIs(1 + kPlain + kStarted));
  EXPECT_THAT(destructs, SizeIs(kPlain + kStarted));
  std::set<std::int32_t> owners;
  for (const auto& e : constructs) owners.insert(e.thread);
  EXPECT_THAT(owners, SizeIs(1 + kPlain + kStarted)) << "one area per thread";
  EXPECT_THAT(journal_.LinesStartingWith("runtime error "), ::testing::IsEmpty());
}

}  // namespace
