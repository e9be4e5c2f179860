// The administration stand-in's reading of its line: the fields are what follows the program's
// name and one blank, byte for byte, split at every comma.
#include "admin_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using qxdrm::rvjel::AfterProgramName;
using qxdrm::rvjel::SplitAtCommas;
using ::testing::ElementsAre;

TEST(RvjelLine, TheLineIsWhatFollowsTheNameAndOneBlank) {
  struct Case {
    std::string command_line;
    std::string line;
  };
  const Case cases[] = {
      {"RvJEL.exe ana,pw,1,G01,ACME", "ana,pw,1,G01,ACME"},
      // Quotes, backslashes, tabs and runs of blanks belong to the fields, not to Windows' argv.
      {"RvJEL.exe bob\",pa\"ss,1,G01,A  B\tC", "bob\",pa\"ss,1,G01,A  B\tC"},
      {"RvJEL.exe \"p w\",a\\\"b,1,G01,ACME", "\"p w\",a\\\"b,1,G01,ACME"},
      {"RvJEL.exe  ana,,1,G01,ACME", " ana,,1,G01,ACME"},  // a user starting with a blank
      {"RvJEL.exe\tana", "ana"},
      {"\"C:\\Program Files\\Qxdrm\\RvJEL.exe\" ana,pw", "ana,pw"},
      {"\"C:\\Program Files\\Qxdrm\\RvJEL.exe\"ana", "ana"},
      {"\"unclosed ana", ""},
      {"RvJEL.exe", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AfterProgramName(c.command_line), c.line) << c.command_line;
  }
}

TEST(RvjelLine, EveryCommaSeparatesAFieldEmptyOnesIncluded) {
  EXPECT_THAT(SplitAtCommas("ana,,1,G01,ACME"), ElementsAre("ana", "", "1", "G01", "ACME"));
  EXPECT_THAT(SplitAtCommas(",,,,"), ElementsAre("", "", "", "", ""));
  EXPECT_THAT(SplitAtCommas(""), ElementsAre(""));
  EXPECT_THAT(SplitAtCommas("a b\t,\"c\""), ElementsAre("a b\t", "\"c\""));
}

}  // namespace
