// The names other modules import from the host library, found the way the dynamic linker
// finds them.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gh71/access.h"
#include "gh71/gh71.h"
#include "gh71/globals.h"
#include "qx/runtime/journal.h"

namespace gh71 {
namespace {

using testing::ElementsAre;

void* Find(const std::string& name) { return ::dlsym(RTLD_DEFAULT, name.c_str()); }

TEST(Exports, EntryPointsAreFoundByTheirNamesAndJournalTheirCalls) {
  using InitEntry = void (*)(ErrorClass*, INIClass*);
  using KillEntry = void (*)();
  auto init = reinterpret_cast<InitEntry>(Find("GH71:INIT"));
  auto kill = reinterpret_cast<KillEntry>(Find("GH71:KILL"));
  ASSERT_NE(init, nullptr);
  ASSERT_NE(kill, nullptr);

  qx::journal::Recorder journal;
  ErrorClass errors;
  init(&errors, nullptr);
  kill();
  EXPECT_THAT(journal.LinesStartingWith("GH71:"),
              ElementsAre("GH71:INIT errors=" + qx::journal::Pointer(&errors) + " settings=null",
                          "GH71:KILL"));
}

struct AccessVariable {
  const char* code;
  qx::runtime::ThreadVariable* variable;
};

std::vector<AccessVariable> AccessVariables() {
  return {
#define GH71_LIST(code) {#code, &gh71_access_##code},
      GH71_ACCESS_TABLES(GH71_LIST)
#undef GH71_LIST
  };
}

// Each of the 350 codes once, exported as "$ACCESS:<code>", its instances holding a reference
// and its context naming its table.
TEST(Exports, EveryTableCodeHasItsOwnAccessVariable) {
  const std::vector<AccessVariable> variables = AccessVariables();
  ASSERT_EQ(variables.size(), 350u);
  std::set<std::string> codes;
  for (const AccessVariable& v : variables) {
    EXPECT_TRUE(codes.insert(v.code).second) << "twice: " << v.code;
    EXPECT_EQ(Find(std::string("$ACCESS:") + v.code), v.variable) << v.code;
    EXPECT_EQ(v.variable->size, sizeof(FileManagerReference)) << v.code;
    EXPECT_EQ(v.variable->align, alignof(FileManagerReference)) << v.code;
    EXPECT_STREQ(static_cast<const char*>(v.variable->context), v.code);
  }
  EXPECT_EQ(variables.front().code, std::string("EXLS"));
  EXPECT_EQ(variables.back().code, std::string("EBB"));
}

TEST(Exports, HostGlobalsAreFoundByTheirNames) {
  EXPECT_EQ(Find("$GLO:GLO:QVARIA"), static_cast<void*>(gh71_glo_qvaria));
  EXPECT_EQ(Find("GlobalRequest"), &gh71_global_request);
  EXPECT_EQ(Find("GlobalResponse"), &gh71_global_response);
  EXPECT_EQ(Find("VCRRequest"), &gh71_vcr_request);

  // What a module reads through the exported record is what the guarded functions wrote.
  auto* record = static_cast<const unsigned char*>(Find("$GLO:GLO:QVARIA"));
  ASSERT_TRUE(WriteQvariaInt32(317, 0x00000100));
  EXPECT_EQ(record[317], 0x00);
  EXPECT_EQ(record[318], 0x01);
  ASSERT_TRUE(WriteQvariaInt32(317, 0));
}

}  // namespace
}  // namespace gh71
