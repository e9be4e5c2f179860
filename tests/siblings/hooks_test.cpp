// Hooks on INIT and KILL: they run after the entry's journal line, with the entry's
// arguments, and may call back into any entry, as a dependency calling the module's INIT.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "journal_fixture.h"
#include "qx/siblings/entries.h"
#include "qx/siblings/hooks.h"

namespace qx::siblings {
namespace {

using ::testing::ElementsAre;
using testing::FinishesWithin;

// The entries are held as plain function pointers, so that a test can run the same steps over each
// module and tell modules apart by address.
struct Module {
  const char* name;
  void (*init)(gh71::ErrorClass*, gh71::INIClass*);
  void (*kill)();
};

constexpr Module kModules[] = {
    {"QXWK2", Qxwk2Init, Qxwk2Kill}, {"QXDR", QxdrInit, QxdrKill},    {"QX1DR", Qx1drInit, Qx1drKill},
    {"QX2DR", Qx2drInit, Qx2drKill}, {"KPZ71", Kpz71Init, Kpz71Kill}, {"QXFE", QxfeInit, QxfeKill},
    {"VUNA0", Vuna0Init, Vuna0Kill}, {"DYV", DyvInit, DyvKill},       {"QXHNT", QxhntInit, QxhntKill},
    {"VUNA2", Vuna2Init, Vuna2Kill}, {"QXRB", QxrbInit, QxrbKill},
};

class SiblingHooks : public testing::SiblingTest {};

TEST_F(SiblingHooks, RunAfterTheirEntryIsJournalledAndOnlyForTheirModule) {
  gh71::ErrorClass errors;
  gh71::INIClass settings;
  for (const Module& m : kModules) {
    // The hooks set below refer to variables of one round of this loop. They have to be gone
    // before the next round calls the entries of the other modules, or they would write to
    // variables that no longer exist.
    ClearHooks();
    journal_.Clear();
    std::vector<std::string> seen;
    gh71::ErrorClass* hook_errors = nullptr;
    gh71::INIClass* hook_settings = nullptr;
    ASSERT_TRUE(SetInitHook(m.name, [&](gh71::ErrorClass* e, gh71::INIClass* s) {
      hook_errors = e;
      hook_settings = s;
      // A copy of the journal taken from inside the hook: finding the INIT line in it, and nothing
      // else, proves that the entry is journalled before its hook runs, not merely in the same
      // call.
      seen = journal_.Lines();
      journal::Record("init hook");
    }));
    ASSERT_TRUE(SetKillHook(m.name, [&] { journal::Record("kill hook"); }));
    // Every other module's entries run no hook of this one.
    for (const Module& other : kModules) {
      if (other.init == m.init) continue;
      other.init(nullptr, nullptr);
      other.kill();
    }
    EXPECT_TRUE(journal_.LinesStartingWith("init hook").empty()) << m.name;
    EXPECT_TRUE(journal_.LinesStartingWith("kill hook").empty()) << m.name;

    // Drops the INIT and KILL lines that the other modules have just written, so that the exact
    // four lines below come from this module alone.
    journal_.Clear();
    m.init(&errors, &settings);
    m.kill();
    const std::string init_line = std::string(m.name) + ":INIT errors=" +
                                  journal::Pointer(&errors) +
                                  " settings=" + journal::Pointer(&settings);
    EXPECT_THAT(journal_.Lines(),
                ElementsAre(init_line, "init hook", std::string(m.name) + ":KILL", "kill hook"));
    EXPECT_THAT(seen, ElementsAre(init_line));
    EXPECT_EQ(hook_errors, &errors);
    EXPECT_EQ(hook_settings, &settings);
  }
}

TEST_F(SiblingHooks, MayCallBackIntoEntriesTheirOwnIncluded) {
  // As a dependency whose INIT calls the module's INIT, which initialises the next modules
  // and, re-entered, QXDR itself once more.
  int depth = 0;
  ASSERT_TRUE(SetInitHook("QXDR", [&](gh71::ErrorClass* e, gh71::INIClass* s) {
    // Ends the recursion. The outer INIT raises `depth` to 1 and goes on; the INIT called from the
    // hook raises it to 2 and returns, leaving its journal line but starting nothing more. Without
    // this the hook would call itself until the stack ran out.
    if (++depth > 1) return;
    Qx1drInit(e, s);
    QxdrInit(e, s);
    QxdrKill();
  }));
  // A hook may change the hooks, its own included.
  ASSERT_TRUE(SetKillHook("QXDR", [] { ClearHooks(); }));
  // The calls go through a separate thread because a lock held while a hook runs would block the
  // nested QxdrInit for good. `depth` is a plain int written on that thread; waiting for the
  // result makes the write visible here.
  ASSERT_TRUE(FinishesWithin(std::chrono::seconds(5), [] { QxdrInit(nullptr, nullptr); }));
  EXPECT_THAT(journal_.Lines(),
              ElementsAre("QXDR:INIT errors=null settings=null",
                          "QX1DR:INIT errors=null settings=null",
                          "QXDR:INIT errors=null settings=null", "QXDR:KILL"));
  // The kill hook cleared both hooks while the init hook was still running, so this INIT runs none
  // and `depth` stays at 2.
  QxdrInit(nullptr, nullptr);
  EXPECT_EQ(depth, 2);
}

TEST_F(SiblingHooks, ReplacedByTheNextAndRemovedByAnEmptyOneOrClear) {
  int first = 0, second = 0, kills = 0;
  ASSERT_TRUE(SetInitHook("KPZ71", [&](gh71::ErrorClass*, gh71::INIClass*) { ++first; }));
  // Setting a hook replaces the earlier one and does not add to it: the call below leaves `first`
  // at 0 and raises `second` to 1.
  ASSERT_TRUE(SetInitHook("KPZ71", [&](gh71::ErrorClass*, gh71::INIClass*) { ++second; }));
  Kpz71Init(nullptr, nullptr);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // An empty hook is still accepted for a known name, hence the true result, and the next INIT
  // runs without one.
  ASSERT_TRUE(SetInitHook("KPZ71", InitHook()));
  Kpz71Init(nullptr, nullptr);
  EXPECT_EQ(second, 1);

  ASSERT_TRUE(SetInitHook("KPZ71", [&](gh71::ErrorClass*, gh71::INIClass*) { ++second; }));
  ASSERT_TRUE(SetKillHook("KPZ71", [&] { ++kills; }));
  ClearHooks();
  Kpz71Init(nullptr, nullptr);
  Kpz71Kill();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(kills, 0);
}

TEST_F(SiblingHooks, OnlyTheElevenNamesAreAccepted) {
  struct Case {
    const char* name;
    bool accepted;
  };
  // The name must match exactly: another case, a trailing space, a longer name or an empty one is
  // refused, by both setters alike.
  const Case cases[] = {{"QXDR", true},   {"QXRB", true},   {"DYV", true},  {"qxdr", false},
                        {"QXDRM", false}, {"GH71", false},  {"PUDR", false}, {"", false},
                        {"QXDR ", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetInitHook(c.name, [](gh71::ErrorClass*, gh71::INIClass*) {}), c.accepted)
        << "'" << c.name << "'";
    EXPECT_EQ(SetKillHook(c.name, [] {}), c.accepted) << "'" << c.name << "'";
  }
}

TEST_F(SiblingHooks, SetWhileOtherThreadsCallTheEntry) {
  // Atomic because the hook may run on several of the four calling threads at once.
  std::atomic<int> calls{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i) {
    callers.emplace_back([] {
      for (int n = 0; n < 500; ++n) QxdrInit(nullptr, nullptr);
    });
  }
  // How many of the 2000 calls meet a hook depends on scheduling, so no total is checked here. The
  // loop is meant to make setting, clearing and calling overlap.
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(SetInitHook("QXDR", [&](gh71::ErrorClass*, gh71::INIClass*) { ++calls; }));
    ClearHooks();
  }
  // All callers must have ended before `before` is read, or a late call could raise the count and
  // spoil the exact comparison below.
  for (std::thread& t : callers) t.join();

  // Whatever ran meanwhile, a hook set now runs once per call.
  const int before = calls.load();
  ASSERT_TRUE(SetInitHook("QXDR", [&](gh71::ErrorClass*, gh71::INIClass*) { ++calls; }));
  QxdrInit(nullptr, nullptr);
  EXPECT_EQ(calls.load(), before + 1);
}

}  // namespace
}  // namespace qx::siblings
