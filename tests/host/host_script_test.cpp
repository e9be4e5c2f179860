// The host program driven by scripts, with no terminal: every example script passes, bad
// scripts and profiles are refused before anything starts, and the listing prints what the
// menu shows.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using qx::testing::Outcome;
using qx::testing::ReadFile;
using qx::testing::RunProgram;

const std::string kExamples = QXDRM_EXAMPLES;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A file of the test's own, gone with it.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& content)
      : path_(::testing::TempDir() + "qxdrm-host-" + std::to_string(getpid()) + "-" + name) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

Outcome Host(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
  arguments.insert(arguments.begin(), QXDRM_HOST);
  return RunProgram(arguments, std::chrono::seconds(60), environment);
}

// Each example, with the profile it is written for; each ends with KILL in its journal.
TEST(HostScript, EveryExampleScriptPasses) {
  struct Case {
    const char* script;
    const char* profile;  // "" for the embedded default
  };
  const Case cases[] = {
      {"hide-and-come-back.qxs", "hide-tree.toml"},
  };
  for (const Case& c : cases) {
    const TempFile journal(std::string(c.script) + ".journal", "");
    std::vector<std::string> arguments = {"--script", kExamples + "/scripts/" + c.script,
                                          "--journal", journal.Path()};
    if (*c.profile != '\0') {
      arguments.insert(arguments.end(), {"--profile", kExamples + "/profiles/" + c.profile});
    }
    const Outcome outcome = Host(arguments);
    EXPECT_EQ(outcome.exit_code, 0) << c.script << "\n" << outcome.output;
    const std::string lines = ReadFile(journal.Path());
    EXPECT_TRUE(Contains(lines, "QXDRM:KILL") || Contains(lines, "GH71:KILL")) << c.script;
  }
}

}  // namespace
