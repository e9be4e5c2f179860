// The host's per-thread variables: each thread gets its own instances on first use, and loses
// them (with the file managers they hold) when it ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gh71/access.h"
#include "gh71/globals.h"
#include "qx/runtime/journal.h"
#include "watchdog.h"

namespace gh71 {
namespace {

using testing_support::RunOnNewThread;

// Compares what the test's own thread gets with what a second thread gets, and reads the journal
// once that thread is gone. The second thread runs through RunOnNewThread, which joins before it
// returns, so what its lambda writes by reference can be read afterwards without a lock. AllAccess
// supplies the table variables as a list, and ManagerOf turns one of them into the file manager of
// whichever thread calls it.
TEST(ThreadGlobals, EachThreadHasItsOwnRequestResponseAndVCRRequest) {
  struct Case {
    const char* name;
    std::uint8_t* (*instance)();
  };
  const Case cases[] = {{"GlobalRequest", &ThreadGlobalRequest},
                        {"GlobalResponse", &ThreadGlobalResponse},
                        {"VCRRequest", &ThreadVCRRequest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t* mine = c.instance();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(c.instance(), mine) << "the same instance on every use";
    *mine = 4;
    std::uint8_t* theirs = nullptr;
    // Starts at 99 so that the later check for 0 proves the new thread read its own fresh byte.
    std::uint8_t theirs_at_start = 99;
    RunOnNewThread([&] {
      theirs = c.instance();
      // An ASSERT here would leave just the lambda, so a null is carried out in `theirs` and
      // asserted on the test's thread.
      if (theirs == nullptr) return;
      theirs_at_start = *theirs;
      *theirs = 7;
    });
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirs_at_start, 0);
    // The other thread has written 7 by now; a shared byte would show it.
    EXPECT_EQ(*mine, 4);
    *mine = 0;
  }
}

struct Access {
  std::string code;
  qx::runtime::ThreadVariable* variable;
};

// One list entry gives both the text and the variable: ACC becomes {"ACC", &gh71_access_ACC}, so
// name and variable cannot drift apart.
std::vector<Access> AllAccess() {
  return {
#define GH71_LIST(code) {#code, &gh71_access_##code},
      GH71_ACCESS_TABLES(GH71_LIST)
#undef GH71_LIST
  };
}

FileManager* ManagerOf(qx::runtime::ThreadVariable& variable) {
  auto* reference = static_cast<FileManagerReference*>(QxThrGetInstance(&variable, nullptr));
  return reference == nullptr ? nullptr : reference->manager;
}

TEST(AccessReferences, EachThreadHasAFileManagerOfItsOwnForEachTable) {
  FileManager* mine = ManagerOf(gh71_access_ACC);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->Table(), "ACC");
  EXPECT_EQ(ManagerOf(gh71_access_ACC), mine) << "the same file manager on every use";

  std::map<std::string, std::string> tables;  // code -> the table of the thread's manager
  FileManager* theirs = nullptr;
  RunOnNewThread([&] {
    for (const Access& a : AllAccess()) {
      FileManager* manager = ManagerOf(*a.variable);
      tables[a.code] = manager == nullptr ? "(none)" : std::string(manager->Table());
      if (a.code == "ACC") theirs = manager;
    }
  });
  EXPECT_NE(theirs, mine);
  // The map merges equal codes, so 350 entries also means 350 different codes.
  ASSERT_EQ(tables.size(), 350u);
  for (const auto& [code, table] : tables) EXPECT_EQ(table, code);
}

// The instances are made on first use and deleted when the thread ends; a thread that uses
// none makes none.
TEST(AccessReferences, AThreadsFileManagersGoWithTheThread) {
  qx::journal::Recorder journal;
  std::vector<std::string> addresses;
  ErrorClass errors;
  RunOnNewThread([&] {
    for (const Access& a : AllAccess()) {
      FileManager* manager = ManagerOf(*a.variable);
      if (manager == nullptr) continue;
      // `errors` is declared outside the lambda and so outlives the managers, which go when the
      // thread ends.
      manager->SetErrors(&errors);
      // Kept as text, because the manager no longer exists when the addresses are compared.
      addresses.push_back(qx::journal::Pointer(manager));
    }
  });
  ASSERT_EQ(addresses.size(), 350u);
  const std::vector<std::string> destroyed = journal.LinesStartingWith("FileManager ");
  std::size_t constructs = 0, destroys = 0;
  std::map<std::string, int> destroyed_once;
  for (const std::string& line : destroyed) {
    if (line.find(" construct ") != std::string::npos) ++constructs;
    if (line.find(" destroy ") != std::string::npos) {
      ++destroys;
      // The address is what follows the line's last space. An address with no destroy line later
      // reads as 0 and fails the check for 1.
      ++destroyed_once[line.substr(line.rfind(' ') + 1)];
    }
  }
  EXPECT_EQ(constructs, 350u);
  EXPECT_EQ(destroys, 350u);
  for (const std::string& address : addresses) EXPECT_EQ(destroyed_once[address], 1) << address;

  // Without this the lines of the first thread would still be counted.
  journal.Clear();
  RunOnNewThread([] {});
  EXPECT_THAT(journal.LinesStartingWith("FileManager "), testing::IsEmpty());
}

}  // namespace
}  // namespace gh71
