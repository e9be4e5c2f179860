// The module registry: loading and unloading a module, and each thread's copy of its area.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <set>
#include <thread>

#include "qx/runtime/journal.h"
#include "qx/runtime/module.h"
#include "qx/runtime/threads.h"
#include "test_module.h"

using namespace std::chrono_literals;
using qx::runtime::testing::LifecycleEvent;
using qx::runtime::testing::TestArea;
using qx::runtime::testing::TestModule;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

// Upper limit for waits that should succeed; they return as soon as the event comes, so a long
// limit costs time only when a test fails.
constexpr auto kPatience = 5s;

// Mail left for thread 1 by an earlier test would satisfy a wait too early, so it is drained
// first. Started threads are joined before the recorder, a member, is destroyed.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    while (qx::runtime::TakeNotification()) {
    }
  }
  void TearDown() override { qx::runtime::JoinStartedThreads(); }
  qx::journal::Recorder journal_;
};

// Drops the thread, area and flag of the events, so that a test can compare their order alone.
std::vector<std::string> Whats(const std::vector<LifecycleEvent>& events) {
  std::vector<std::string> out;
  for (const LifecycleEvent& e : events) out.push_back(e.what);
  return out;
}

// Ends the area of whichever thread calls it, so a test must call it on the thread whose area is
// to go.
std::int32_t QxThrTermOf(TestModule& module) {
  return QxSysThrTerm(&module, module.descriptor(), nullptr, 3);
}

std::vector<std::string> Errors(const qx::journal::Recorder& journal) {
  return journal.LinesStartingWith("runtime error ");
}

// The test's own thread is number 1. Loading must make its area first and run the module's
// constructor second, since the constructor may already use its thread variables.
TEST_F(Registry, TheLoadingThreadHasItsAreaBeforeTheConstructorRuns) {
  TestModule module;
  ASSERT_TRUE(module.loaded());
  const std::vector<LifecycleEvent> events = module.Events();
  ASSERT_THAT(Whats(events), ElementsAre("thread_construct", "construct"));
  EXPECT_EQ(events[0].thread, 1);
  EXPECT_TRUE(events[0].ok) << "the copy starts from the bytes of the home area";
  EXPECT_TRUE(events[1].ok) << "construct got its descriptor and found its area constructed";
  EXPECT_EQ(events[1].area, events[0].area);
  EXPECT_NE(events[0].area, &module.home()) << "a thread's area is a copy, not the home block";
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(events[0].area) % alignof(TestArea), 0u);
  EXPECT_THAT(journal_.Lines(), ElementsAre("runtime __sysinit TestModule",
                                            "runtime start-up TestModule"));
}

// Callers pass the address of a variable in the home block and get the same variable in their own
// copy: the result is the copy's base plus the variable's distance from the start of the home
// block.
TEST_F(Registry, AnAddressMapsToTheSameOffsetInTheThreadsArea) {
  TestModule module;
  TestArea& home = module.home();
  auto* base = reinterpret_cast<char*>(module.Mine());
  ASSERT_NE(base, nullptr);
  struct Case {
    void* variable;
    std::size_t offset;
  };
  // The last row is the final byte, at offset sizeof(TestArea) - 1: the highest address that still
  // belongs to the area. The next test takes the address after it, which is refused.
  const Case cases[] = {
      {&home.marker, offsetof(TestArea, marker)},
      {&home.owner, offsetof(TestArea, owner)},
      {&home.value, offsetof(TestArea, value)},
      {reinterpret_cast<char*>(&home) + sizeof(TestArea) - 1, sizeof(TestArea) - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QxThrGetInstance(c.variable, module.descriptor()), base + c.offset) << c.offset;
  }
  EXPECT_EQ(module.Mine()->owner, 1);
  EXPECT_THAT(Errors(journal_), IsEmpty());
}

TEST_F(Registry, AnAddressOutsideTheAreaIsRefused) {
  TestModule module;
  int elsewhere = 0;
  const auto home = reinterpret_cast<std::uintptr_t>(&module.home());
  // One byte before the block, the first byte past its end, and a stack variable with no relation
  // to it. The first two pin both bounds exactly.
  void* const outside[] = {reinterpret_cast<void*>(home - 1),
                           reinterpret_cast<void*>(home + sizeof(TestArea)), &elsewhere};
  for (void* variable : outside) {
    EXPECT_EQ(QxThrGetInstance(variable, module.descriptor()), nullptr) << variable;
  }
  EXPECT_THAT(Errors(journal_), SizeIs(3));
  EXPECT_THAT(Errors(journal_), ::testing::Each(::testing::HasSubstr(
                                    "is outside the thread area of TestModule")));
}

// A plain thread gets its area on first use and loses it at its exit; a started thread gets
// one at its start and loses it at its end, whether or not it uses the module; a plain
// thread that never uses the module gets none.
TEST_F(Registry, EachThreadGetsItsOwnAreaForItsLifetime) {
  TestModule module;
  std::int32_t plain_number = 0;
  std::int32_t owner = 0;
  TestArea* first = nullptr;
  TestArea* second = nullptr;
  std::thread plain([&] {
    plain_number = qx::runtime::ThreadNumber();
    first = module.Mine();
    second = module.Mine();
    // The owner is copied out here, on the thread, because the area ends when the thread does.
    // After the join, first and second are compared as addresses and not read through.
    if (first != nullptr) owner = first->owner;
  });
  plain.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second) << "the same thread gets the same copy";
  EXPECT_EQ(owner, plain_number) << "constructed on the thread itself";

  // Asking for a number makes this thread known to the runtime without touching the module. Were
  // that enough to make an area, the counts below would be 4 and 3.
  std::thread idle([] { qx::runtime::ThreadNumber(); });
  idle.join();

  const std::int32_t started = qx::runtime::Start([] {}, 25000);
  ASSERT_NE(started, 0);
  qx::runtime::JoinStartedThreads();

  const std::vector<LifecycleEvent> constructs = module.Events("thread_construct");
  const std::vector<LifecycleEvent> destructs = module.Events("thread_destruct");
  ASSERT_THAT(constructs, SizeIs(3));  // thread 1 at load, the plain thread, the started one
  // One fewer than the constructs: thread 1's area lives on while the module is loaded.
  ASSERT_THAT(destructs, SizeIs(2));
  EXPECT_EQ(constructs[1].thread, plain_number);
  EXPECT_EQ(destructs[0].thread, plain_number);
  EXPECT_EQ(destructs[0].area, constructs[1].area);
  EXPECT_EQ(constructs[2].thread, started);
  EXPECT_EQ(destructs[1].thread, started);
  EXPECT_EQ(destructs[1].area, constructs[2].area);
  for (const LifecycleEvent& e : destructs) EXPECT_TRUE(e.ok) << "destructed once, constructed";
  // The started thread's area came and went through the entry point, as a loader's would.
  std::vector<std::int32_t> entry_threads;
  for (const LifecycleEvent& e : module.Events()) {
    if (e.what.starts_with("entry ")) entry_threads.push_back(e.thread);
  }
  // Two calls for each of the two threads, one to make the area and one to end it. Thread 1 is
  // absent, because its area came with the load and not through a thread call.
  EXPECT_THAT(entry_threads, ElementsAre(plain_number, plain_number, started, started));
  EXPECT_THAT(Whats(module.Events()),
              ::testing::Contains("entry 2").Times(2));
}

TEST_F(Registry, UnloadingEndsTheAreasStillHeldAndLaterExitsSkipTheModule) {
  TestModule module;
  std::promise<void> plain_ready;
  std::promise<void> plain_go;
  // The future is moved into the lambda, so the thread owns its end of the signal. It holds the
  // thread alive, with its area, across the unload.
  std::thread plain([&, go = plain_go.get_future()] {
    module.Mine();
    plain_ready.set_value();
    go.wait();
  });
  const std::int32_t started = qx::runtime::Start(
      [] {
        // Tells thread 1 that this thread is running and so already has its area, without the
        // thread using the module itself.
        qx::runtime::Notify(1, 1, 0);
        qx::runtime::WaitNotification(kPatience);  // the go-ahead to end
      },
      25000);
  ASSERT_NE(started, 0);
  ASSERT_EQ(plain_ready.get_future().wait_for(kPatience), std::future_status::ready);
  ASSERT_TRUE(qx::runtime::WaitNotification(kPatience).has_value());
  // Thread 1, the plain thread and the started one each hold an area now; the unload has to end
  // all three.
  ASSERT_THAT(module.Events("thread_construct"), SizeIs(3));

  module.Unload();
  const std::vector<std::string> at_unload = Whats(module.Events());
  // Guards the step back by four from the end just below.
  ASSERT_GE(at_unload.size(), 4u);
  // The module's destructor runs while the areas still exist; then the three areas end. All of it
  // happens on the unloading thread, as the two owners are still waiting.
  EXPECT_THAT(std::vector<std::string>(at_unload.end() - 4, at_unload.end()),
              ElementsAre("destruct", "thread_destruct", "thread_destruct", "thread_destruct"));

  plain_go.set_value();
  plain.join();
  qx::runtime::Notify(started, 1, 0);
  qx::runtime::JoinStartedThreads();
  // Both owners have exited since the snapshot. Had either exit tried to end its area again, there
  // would be further events here.
  EXPECT_EQ(Whats(module.Events()), at_unload) << "nothing more after the unload";
  EXPECT_EQ(module.Mine(), nullptr) << "an unloaded module has no areas";
  EXPECT_THAT(Errors(journal_), ElementsAre(::testing::HasSubstr("is not loaded")));
}

// A thread keeps the areas it found, so it asks once before its area ends and once after: the
// second answer must be the area made since, never the ended one, whether the thread ended
// its own area or another thread unloaded the module and loaded it again at the same place.
TEST_F(Registry, AThreadAskingAgainAfterItsAreaEndedGetsTheNewOne) {
  // The function pointer takes the optional by reference, so that a row can destroy the module and
  // build another in its place.
  struct Case {
    const char* what;
    bool by_asker;  // the asking thread ends the area itself; otherwise thread 1 does
    void (*end)(std::optional<TestModule>& module);
  };
  const Case cases[] = {
      {"the thread's own end", true,
       [](std::optional<TestModule>& module) { EXPECT_EQ(QxThrTermOf(*module), 1); }},
      {"an unload and a load at the same place", false,
       [](std::optional<TestModule>& module) {
         // The optional reuses its own storage, so the new module is expected at the old address.
         // Only then does the row test something: an area remembered by descriptor address would
         // look valid although it has ended.
         qx::runtime::ModuleDescriptor* const before = module->descriptor();
         module.reset();
         module.emplace();
         EXPECT_EQ(module->descriptor(), before);
       }},
  };
  for (const Case& c : cases) {
    std::optional<TestModule> module(std::in_place);
    std::promise<void> asked;
    std::promise<void> ended;
    TestArea* first = nullptr;
    TestArea* again = nullptr;
    std::int32_t asker_number = 0;
    std::thread asker([&, go = ended.get_future()] {
      asker_number = qx::runtime::ThreadNumber();
      first = module->Mine();
      if (c.by_asker) {
        // Here thread 1 goes straight to the join, so the asker has the module to itself and
        // neither promise is needed.
        c.end(module);
      } else {
        asked.set_value();
        // The wait keeps the asker away from the module while thread 1 replaces it, and makes the
        // new module visible to it afterwards.
        go.wait();
      }
      again = module->Mine();
    });
    if (!c.by_asker) {
      ASSERT_EQ(asked.get_future().wait_for(kPatience), std::future_status::ready) << c.what;
      c.end(module);
      ended.set_value();
    }
    asker.join();
    ASSERT_NE(first, nullptr) << c.what;
    std::vector<LifecycleEvent> made;
    // The events belong to the module that stands now. After a reload the first area was recorded
    // by the module that is gone, so one construct is left; after the thread's own end the same
    // module has recorded both, hence two.
    for (const LifecycleEvent& e : module->Events("thread_construct")) {
      if (e.thread == asker_number) made.push_back(e);
    }
    ASSERT_FALSE(made.empty()) << c.what << ": no area was made after the end";
    // Compared with the newest area, not checked for being different from the first: new memory
    // may well lie at the address just released.
    EXPECT_EQ(again, made.back().area) << c.what;
    EXPECT_EQ(made.size(), c.by_asker ? 2u : 1u) << c.what;
  }
  EXPECT_THAT(Errors(journal_), IsEmpty());
}

TEST_F(Registry, OperationsOnAModuleThatIsNotThereAreRefused) {
  qx::runtime::ModuleDescriptor stranger{};
  int variable = 0;
  struct Case {
    const char* what;
    bool refused;
  };
  {
    TestModule module;
    // The calls run while this table is being built, in row order; the loop below only looks at
    // the answers. Seven rows must leave seven errors in the journal.
    const Case cases[] = {
        {"__sysinit without a descriptor", QxSysInit(nullptr, nullptr, nullptr, 1) == 0},
        {"__sysinit twice", QxSysInit(nullptr, module.descriptor(), nullptr, 1) == 0},
        {"__systerm of a stranger", QxSysTerm(nullptr, &stranger, nullptr, 0) == 0},
        {"__systhrinit of a stranger", QxSysThrInit(nullptr, &stranger, nullptr, 2) == 0},
        {"__systhrterm of a stranger", QxSysThrTerm(nullptr, &stranger, nullptr, 3) == 0},
        {"THR$GetInstance of a stranger", QxThrGetInstance(&variable, &stranger) == nullptr},
        {"THR$GetInstance of nothing", QxThrGetInstance(nullptr, nullptr) == nullptr},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.refused) << c.what;
    EXPECT_THAT(Errors(journal_), SizeIs(std::size(cases)));
    EXPECT_THAT(module.Events("construct"), SizeIs(1)) << "the second __sysinit did nothing";
  }
  // A size without a home block: there would be nothing to copy for a thread, so the load itself
  // must be refused.
  const qx::runtime::ModuleDescriptor no_home{"NoHome", nullptr, nullptr, nullptr, nullptr,
                                              nullptr, 16,      8,       nullptr, nullptr};
  EXPECT_EQ(QxSysInit(nullptr, const_cast<qx::runtime::ModuleDescriptor*>(&no_home), nullptr, 1), 0);
  EXPECT_THAT(Errors(journal_).back(),
              ::testing::HasSubstr("NoHome declares a thread area of 16 bytes at null"));
  // An unload succeeds only for a registered module, so the 0 shows that the refused load did not
  // leave a half-registered one.
  EXPECT_EQ(QxSysTerm(nullptr, const_cast<qx::runtime::ModuleDescriptor*>(&no_home), nullptr, 0), 0)
      << "a refused load leaves nothing registered";
}

// A module with no entry point of its own is served directly, and one whose areas need no
// constructor at all still gets copies of its home bytes.
TEST_F(Registry, AModuleWithoutEntryPointOrThreadProceduresStillGetsAreas) {
  struct Bare {
    int a = 41;
    int b = 42;
  };
  static Bare home;
  // No entry point and no procedures, just a home block with its size and alignment. The runtime
  // has to do without calls into the module.
  qx::runtime::ModuleDescriptor bare{"Bare",  nullptr,      nullptr,     nullptr, nullptr,
                                     &home, sizeof(Bare), alignof(Bare), nullptr, nullptr};
  ASSERT_EQ(QxSysInit(nullptr, &bare, nullptr, 1), 1);
  // The variable asked for is the first member, at offset 0, so the answer is also the start of
  // the copy and can be read as a whole Bare. The 42 can only have come from the home bytes.
  Bare* mine = static_cast<Bare*>(QxThrGetInstance(&home.a, &bare));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->b, 42);
  ASSERT_NE(qx::runtime::Start([] {}, 25000), 0);
  qx::runtime::JoinStartedThreads();
  EXPECT_EQ(QxSysTerm(nullptr, &bare, nullptr, 0), 1);
  // Both lines come from the started thread. Thread 1's area was made by the load and ended by the
  // unload, which are not journaled as thread calls.
  EXPECT_THAT(journal_.LinesStartingWith("runtime __systhr"),
              ElementsAre(::testing::StartsWith("runtime __systhrinit Bare thread="),
                          ::testing::StartsWith("runtime __systhrterm Bare thread=")));
}

// A loader that tells a module of a thread the runtime tells it of too (Windows does, for
// every thread) finds the work done: the thread starts and ends in the module once.
TEST_F(Registry, ARepeatedThreadStartOrEndIsDoneOnce) {
  struct Bare {
    int a = 7;
  };
  static Bare home;
  qx::runtime::ModuleDescriptor bare{"Twice", nullptr,      nullptr,     nullptr, nullptr,
                                     &home,   sizeof(Bare), alignof(Bare), nullptr, nullptr};
  ASSERT_EQ(QxSysInit(nullptr, &bare, nullptr, 1), 1);
  static qx::runtime::ModuleDescriptor* module = &bare;
  // Started by the runtime, then told again as the loader would.
  ASSERT_NE(qx::runtime::Start([] { QxSysThrInit(nullptr, module, nullptr, 2); }, 25000), 0);
  qx::runtime::JoinStartedThreads();
  // Told of its end by a loader before the thread's exit, which then finds nothing to end.
  std::thread([] {
    QxThrGetInstance(&home.a, module);
    QxSysThrTerm(nullptr, module, nullptr, 3);
    QxSysThrTerm(nullptr, module, nullptr, 3);
  }).join();
  EXPECT_EQ(QxSysTerm(nullptr, &bare, nullptr, 0), 1);
  EXPECT_THAT(journal_.LinesStartingWith("runtime __systhr"),
              ElementsAre(::testing::StartsWith("runtime __systhrinit Twice thread="),
                          ::testing::StartsWith("runtime __systhrterm Twice thread="),
                          ::testing::StartsWith("runtime __systhrinit Twice thread="),
                          ::testing::StartsWith("runtime __systhrterm Twice thread=")));
}

}  // namespace

namespace {

// At process exit the main thread's area outlives the module destructor: the unload, which
// comes after the main thread's end, ends it, as a loader does.
TEST(RegistryAtExit, TheMainThreadsAreaIsEndedByTheUnloadAfterTheModuleDestructor) {
  // In this style the child runs the test binary anew up to this test instead of going on from a
  // fork, so threads of earlier tests cannot disturb its exit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static TestModule* module = new TestModule;  // unloaded by the static below, at exit
        struct UnloadAtExit {
          // std::exit ends the main thread's thread_local objects before static ones, so this
          // destructor runs after the thread's own end. The module is held by a bare pointer and
          // is still there to be unloaded.
          ~UnloadAtExit() {
            module->Unload();
            // EXPECT_EXIT matches its pattern against the child's standard error, so the events
            // are printed there in order, each followed by a comma.
            for (const LifecycleEvent& e : module->Events()) std::fprintf(stderr, "%s,", e.what.c_str());
          }
        };
        static UnloadAtExit unload;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^thread_construct,construct,destruct,thread_destruct,$");
}

}  // namespace
