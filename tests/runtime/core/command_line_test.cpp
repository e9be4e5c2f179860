// Cutting a command line into the program and its one argument, and where a program is
// looked for: pure, so tables of lines and of PATH values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qx/runtime/program.h"

namespace {

using qx::runtime::ProgramLine;

TEST(CommandLine, TheProgramGetsEverythingAfterItsNameAsOneArgument) {
  struct Case {
    std::string line;
    std::optional<ProgramLine> split;
  };
  const Case cases[] = {
      {"RvJEL.exe ana,secreto,1,G01,ACME", ProgramLine{"RvJEL.exe", "ana,secreto,1,G01,ACME"}},
      // Nothing is a separator or a quote after the name: the bytes are the program's.
      {"RvJEL.exe a  b\tc", ProgramLine{"RvJEL.exe", "a  b\tc"}},
      {"RvJEL.exe \"p w\" a\\\"b 'x' \"\"", ProgramLine{"RvJEL.exe", "\"p w\" a\\\"b 'x' \"\""}},
      {"RvJEL.exe  two blanks first", ProgramLine{"RvJEL.exe", " two blanks first"}},
      {"RvJEL.exe\tafter a tab", ProgramLine{"RvJEL.exe", "after a tab"}},
      // The blanks that pad a fixed-width field are no part of the line; a tab at the end is.
      {"RvJEL.exe ana,,1,G01,ACME      ", ProgramLine{"RvJEL.exe", "ana,,1,G01,ACME"}},
      {"RvJEL.exe a\t  ", ProgramLine{"RvJEL.exe", "a\t"}},
      {"   RvJEL.exe a", ProgramLine{"RvJEL.exe", "a"}},
      {"RvJEL.exe", ProgramLine{"RvJEL.exe", ""}},
      {"RvJEL.exe     ", ProgramLine{"RvJEL.exe", ""}},
      {"/opt/qx/RvJEL.exe a", ProgramLine{"/opt/qx/RvJEL.exe", "a"}},
      // A zero byte ends the line the program would see.
      {std::string("RvJEL.exe a\0b c", 15), ProgramLine{"RvJEL.exe", "a"}},
      {"", std::nullopt},
      {" \t  ", std::nullopt},
      {std::string("\0RvJEL.exe", 10), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx::runtime::SplitProgramLine(c.line), c.split) << "line: [" << c.line << "]";
  }
}

TEST(CommandLine, AProgramIsLookedForInTheHostsFolderThenInAbsolutePathEntriesOnly) {
  using Candidates = std::vector<std::string>;
  struct Case {
    const char* what;
    const char* name;
    const char* folder;
    std::optional<const char*> path;
    Candidates candidates;
  };
  const Case cases[] = {
      {"folder first", "RvJEL.exe", "/opt/qx/bin", "/usr/bin:/bin",
       {"/opt/qx/bin/RvJEL.exe", "/usr/bin/RvJEL.exe", "/bin/RvJEL.exe"}},
      {"a folder with a trailing slash", "p", "/opt/qx/", "/usr/bin/", {"/opt/qx/p", "/usr/bin/p"}},
      {"no program folder", "p", "", "/usr/bin", {"/usr/bin/p"}},
      {"PATH unset", "p", "/opt/qx", std::nullopt, {"/opt/qx/p"}},
      {"PATH empty", "p", "/opt/qx", "", {"/opt/qx/p"}},
      {"empty entries mean the current folder", "p", "", ":/usr/bin::/bin:", {"/usr/bin/p", "/bin/p"}},
      {"so do relative ones", "p", "", ".:./bin:bin:/usr/bin:..", {"/usr/bin/p"}},
      {"a relative program folder", "p", "bin", "/usr/bin", {"/usr/bin/p"}},
      {"an absolute name", "/opt/x/p", "/opt/qx", "/usr/bin", {"/opt/x/p"}},
      {"a relative name with a slash", "./p", "/opt/qx", "/usr/bin", {}},
      {"no name", "", "/opt/qx", "/usr/bin", {}},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> path =
        c.path ? std::optional<std::string_view>(*c.path) : std::nullopt;
    EXPECT_EQ(qx::runtime::ProgramCandidates(c.name, c.folder, path), c.candidates) << c.what;
  }
}

}  // namespace
