// Splitting a command line by the Windows C runtime's rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/runtime/program.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, SplitsByTheWindowsRuntimeRules) {
  struct Case {
    std::string line;
    Arguments arguments;
  };
  const Case cases[] = {
      {"RvJEL.exe JUAN,secreto,1,GRUPO,EMPRESA", {"RvJEL.exe", "JUAN,secreto,1,GRUPO,EMPRESA"}},
      {"p a  b\tc", {"p", "a", "b", "c"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"a \\\"b\\\" c\"", {"p", "a \"b\" c"}},
      // 2n backslashes before a quote: n backslashes, and the quote groups.
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      // 2n+1 backslashes before a quote: n backslashes and a literal quote.
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p a\\\"b", {"p", "a\"b"}},
      // Backslashes not before a quote are literal.
      {"p C:\\dir\\\\x a\\", {"p", "C:\\dir\\\\x", "a\\"}},
      // "" inside quotes is a literal quote, and the quotes go on.
      {"p \"a\"\"b c\"", {"p", "a\"b c"}},
      {"p \"\"\"\"", {"p", "\""}},
      {"p \"\"", {"p", ""}},
      {"p \"\" x \"\"", {"p", "", "x", ""}},
      {"p \"open to the end", {"p", "open to the end"}},
      {"p a   \t ", {"p", "a"}},
      {"   p a", {"p", "a"}},
      {"", {}},
      {" \t  ", {}},
      // The program's own name: quotes group, backslashes are part of the path.
      {"\"C:\\Program Files\\RvJEL.exe\" a", {"C:\\Program Files\\RvJEL.exe", "a"}},
      {"\"C:\\dir\\\" a", {"C:\\dir\\", "a"}},
      {"C:\\dir\\RvJEL.exe\\\"x\" y", {"C:\\dir\\RvJEL.exe\\x", "y"}},
      {"\"\" a", {"", "a"}},
      // A zero byte ends the line the program would see.
      {std::string("p a\0b c", 7), {"p", "a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx::runtime::SplitCommandLine(c.line), c.arguments) << "line: [" << c.line << "]";
  }
}

TEST(CommandLine, TheAdministrationLineKeepsEveryFieldInOneArgument) {
  // The command line the menu builds, cut at 255 and padded with blanks to the field's width.
  std::string line = "RvJEL.exe ANA,,1,ADMIN,EMP01";
  line.resize(255, ' ');
  EXPECT_EQ(qx::runtime::SplitCommandLine(line), (Arguments{"RvJEL.exe", "ANA,,1,ADMIN,EMP01"}));
}

}  // namespace
