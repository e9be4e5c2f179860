// The security service's policy and the system variables read the same line files, and fail
// closed on the same bad texts: what nobody can see in a rule makes a rule that never matches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "journal_fixture.h"
#include "qx/siblings/kpz71.h"
#include "qx/siblings/procedures.h"
#include "qx/siblings/qxrb.h"

namespace qx::siblings {
namespace {

using testing::TempFile;

class ConfigLines : public testing::SiblingTest {};

// A good first line, then a rule with `bad` after it: neither may be applied.
TEST_F(ConfigLines, BadTextsAreRefusedWithFileLineAndReason) {
  struct Case {
    const char* what;
    std::string bad;     // follows the rule on line 2
    std::string reason;  // the column counts from the rule's start; the rule has 10 characters
    std::string shown;   // how the message echoes `bad`
  };
  const std::string long_tail(2000, 'X');
  const Case cases[] = {
      {"NUL", std::string("\0", 1), "a NUL character at column 11", "\\x00"},
      {"a NUL inside", std::string("\0MORE", 5), "a NUL character at column 11", "\\x00MORE"},
      {"escape", "\x1b[31m", "a control character at column 11", "\\x1B[31m"},
      {"bell", "\a", "a control character at column 11", "\\x07"},
      {"a lone carriage return", "\rX", "a control character at column 11", "\\rX"},
      {"vertical tab", "\v", "a control character at column 11", "\\x0B"},
      {"DEL", "\x7f", "a control character at column 11", "\\x7F"},
      {"C1 control", "\xC2\x85", "a control character at column 11", "\\u0085"},
      {"trailing no-break space", "\xC2\xA0", "a no-break space at column 11", "\\u00A0"},
      {"a byte-order mark past the start", "\xEF\xBB\xBF",
       "a character that Windows-1252 lacks at column 11", "\\uFEFF"},
      {"overlong", long_tail, "the line is 2010 bytes long, more than 1024", long_tail},
  };
  struct Reader {
    const char* what;
    const char* first;  // a good line
    const char* rule;   // ten characters
    bool (*load)(const std::string&, std::string&);
  };
  const Reader readers[] = {
      {"policy", "deny A", "deny RVJEL", &kpz71::LoadPolicy},
      {"variables", "A=1", "MCH:X=1234", &qxrb::LoadVariables},
  };
  for (const Reader& r : readers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.what) + ": " + c.what);
      kpz71::SetPolicy(kpz71::Policy());
      qxrb::ClearVariables();
      const TempFile file("config_bad", std::string(r.first) + "\n" + r.rule + c.bad + "\n");
      std::string error;
      EXPECT_FALSE(r.load(file.Path(), error));
      const std::string line = r.rule + c.shown;
      const std::string echo = line.size() > 80 ? line.substr(0, 80) + "…" : line;
      EXPECT_EQ(error, file.Path() + ":2: " + c.reason + " in '" + echo + "'");
      EXPECT_LT(error.size(), file.Path().size() + 200) << "the message repeats the whole line";
      // Nothing of the file was applied, the good first line included.
      EXPECT_TRUE(O_VERIFI("ana", "FAC", "A"));
      EXPECT_TRUE(O_VERIFI("ana", "FAC", "RVJEL"));
      EXPECT_EQ(LEERVSV("A"), "");
      EXPECT_EQ(LEERVSV("MCH:X"), "");
    }
  }
}

// A file named with a control character (it comes from the command line) is named escaped in
// each message, so that the name cannot act on the terminal the message goes to.
TEST_F(ConfigLines, TheFilesNameIsShownEscaped) {
  const char* const contents[] = {
      "deny A\ndeny \x07\n",  // a text the line files refuse
      "deny A\nfrobnicate X\n",  // a rule the policy does not know
  };
  for (const char* content : contents) {
    const TempFile file("named-\x1b[31m.policy", content);
    std::string error;
    EXPECT_FALSE(kpz71::LoadPolicy(file.Path(), error));
    const std::string name = file.Path().substr(0, file.Path().find('\x1b')) + "\\x1B[31m.policy";
    EXPECT_EQ(error.rfind(name + ":2: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  }
}

TEST_F(ConfigLines, AByteOrderMarkMayOpenTheFile) {
  const TempFile policy("bom.policy", "\xEF\xBB\xBF" "deny RVJEL\r\nallow A\r\n");
  std::string error;
  ASSERT_TRUE(kpz71::LoadPolicy(policy.Path(), error)) << error;
  EXPECT_FALSE(O_VERIFI("ana", "FAC", "RVJEL"));
  const TempFile variables("bom.vars", "\xEF\xBB\xBF" "MCH:X=5\n");
  ASSERT_TRUE(qxrb::LoadVariables(variables.Path(), error)) << error;
  EXPECT_EQ(LEERVSV("MCH:X"), "5");
  // A tab is a blank between words, not a control.
  const TempFile tabs("tabs.policy", "deny\tPUDR:MNU\t\n");
  ASSERT_TRUE(kpz71::LoadPolicy(tabs.Path(), error)) << error;
  EXPECT_FALSE(O_VERIFI("ana", "FAC", "PUDR:MNU"));
}

}  // namespace
}  // namespace qx::siblings
