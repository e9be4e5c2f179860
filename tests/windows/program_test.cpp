// Running a program on Windows: CreateProcess with the menu's command line exactly (less the
// blanks that pad it), no shell, standard input from NUL, no console, output and errors to the
// program log, the program from the program folder or PATH's absolute folders only, and only
// its name in the journal.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "journal_waiter.h"
#include "qx/runtime/program.h"
#include "qx/utf8.h"

using namespace std::chrono_literals;
using qx::runtime::testing::JournalWaiter;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

constexpr auto kPatience = 10s;

fs::path ThisFolder() {
  wchar_t exe[MAX_PATH];
  exe[GetModuleFileNameW(nullptr, exe, MAX_PATH) % MAX_PATH] = L'\0';
  return fs::path(exe).parent_path();
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The probe's report: "name=value" items, each ended by a zero byte.
std::map<std::string, std::string> Facts(const std::string& report) {
  std::map<std::string, std::string> facts;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find('\0', at);
    const std::string item = report.substr(at, end - at);
    const std::size_t equals = item.find('=');
    facts[item.substr(0, equals)] = item.substr(equals + 1);
    at = end == std::string::npos ? report.size() : end + 1;
  }
  return facts;
}

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = fs::path(temp) / ("qx-programs-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder_);
    report_ = folder_ / "report";
    log_ = folder_ / "programs.log";
    SetEnvironmentVariableW(L"QX_PROBE_OUTPUT", report_.wstring().c_str());
    old_path_.resize(32767);
    old_path_.resize(GetEnvironmentVariableW(L"PATH", old_path_.data(), 32767));
    old_cwd_ = fs::current_path();
    qx::runtime::SetProgramFolder(probes_.string());
    qx::runtime::SetProgramLog(log_.string());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"PATH", old_path_.c_str());
    fs::current_path(old_cwd_);
    qx::runtime::SetProgramFolder("");
    qx::runtime::SetProgramLog("");
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs the line; the probe's facts once it has ended, nothing when it never ran.
  std::optional<std::map<std::string, std::string>> Run(const std::string& line) {
    fs::remove(report_);
    if (!qx::runtime::RunProgram(line)) return std::nullopt;
    if (!journal_.WaitFor("program ended program=RvJEL.exe status=0", ++ended_, kPatience)) {
      ADD_FAILURE() << "the program never ended well: " << line;
      return std::nullopt;
    }
    return Facts(Contents(report_));
  }

  const fs::path probes_ = ThisFolder().parent_path() / "probes";
  fs::path folder_, report_, log_, old_cwd_;
  std::wstring old_path_;
  JournalWaiter journal_;
  std::size_t ended_ = 0;
};

TEST_F(Programs, TheProgramGetsTheLineByteForByteWithoutAShellOrAConsole) {
  const std::string marker = (folder_ / "shell-ran").string();
  struct Case {
    std::string line;      // Windows-1252, as the menu makes it
    std::string received;  // UTF-8, as the probe reports it
  };
  const Case cases[] = {
      {"RvJEL.exe ana,secreto,1,G01,ACME", "RvJEL.exe ana,secreto,1,G01,ACME"},
      // What cmd.exe would act on arrives as plain text: there is no shell.
      {"RvJEL.exe a & echo x > \"" + marker + "\" | more %PATH% ^",
       "RvJEL.exe a & echo x > \"" + marker + "\" | more %PATH% ^"},
      // Quotes, backslashes, tabs and inner blanks are the line's own; the padding is not.
      {"RvJEL.exe \"p w\"  a\\\"b\t'q'\\\\    ", "RvJEL.exe \"p w\"  a\\\"b\t'q'\\\\"},
      {"RvJEL.exe Mu\xF1oz,se\xF1" "a,1,G01,CA\xD1" "A", "RvJEL.exe Muñoz,seña,1,G01,CAÑA"},
  };
  for (const Case& c : cases) {
    const auto facts = Run(c.line);
    ASSERT_TRUE(facts.has_value()) << "the program never reported: " << c.line;
    EXPECT_EQ(facts->at("line"), c.received);
    EXPECT_TRUE(fs::equivalent(fs::path(qx::FromUtf8(facts->at("exe"))), probes_ / "RvJEL.exe"));
    EXPECT_EQ(facts->at("stdin"), "nul");
    EXPECT_EQ(facts->at("console"), "none") << "the program shares a console";
  }
  EXPECT_FALSE(fs::exists(marker)) << "a shell ran";
  for (const std::string& line : journal_.Lines()) {
    EXPECT_THAT(line, Not(HasSubstr("secreto"))) << "the command line reached the journal";
    EXPECT_THAT(line, Not(HasSubstr("echo")));
  }
  EXPECT_THAT(journal_.Lines(), Contains("run program=RvJEL.exe").Times(4));
}

TEST_F(Programs, OutputAndErrorsAreAppendedToTheProgramLog) {
  std::ofstream(log_, std::ios::binary) << "earlier\n";
  ASSERT_TRUE(Run("RvJEL.exe a").has_value());
  ASSERT_TRUE(Run("RvJEL.exe b").has_value());
  const std::string once = "probe output\r\nprobe errors\r\n";
  EXPECT_EQ(Contents(log_), "earlier\n" + once + once);

  fs::remove(log_);
  ASSERT_TRUE(Run("RvJEL.exe c").has_value());
  EXPECT_EQ(Contents(log_), once) << "a missing log is made";
}

// A stray RvJEL.exe in the current folder, and on PATH's relative entries, must never run.
TEST_F(Programs, TheProgramFolderComesFirstThenPathsAbsoluteFoldersNeverTheCurrentFolder) {
  const fs::path bundled = folder_ / "bundled", other = folder_ / "other", here = folder_ / "here";
  for (const fs::path& dir : {bundled, other, here}) fs::create_directory(dir);
  fs::copy_file(probes_ / "RvJEL.exe", other / "RvJEL.exe");
  fs::copy_file(probes_ / "RvJEL.exe", here / "RvJEL.exe");
  fs::current_path(here);
  struct Case {
    const char* what;
    bool in_bundled;
    std::wstring path;
    fs::path runs;  // empty: none
  };
  const Case cases[] = {
      {"bundled", true, other.wstring(), bundled},
      {"bundled missing", false, other.wstring(), other},
      {"nothing on PATH", false, L"C:\\nonexistent", {}},
      {"relative entries", false, L".;here;;" + here.filename().wstring(), {}},
      {"a relative entry before an absolute one", false, L".;" + other.wstring(), other},
  };
  for (const Case& c : cases) {
    fs::remove(bundled / "RvJEL.exe");
    if (c.in_bundled) fs::copy_file(probes_ / "RvJEL.exe", bundled / "RvJEL.exe");
    SetEnvironmentVariableW(L"PATH", c.path.c_str());
    qx::runtime::SetProgramFolder(bundled.string());
    if (c.runs.empty()) {
      fs::remove(report_);
      EXPECT_FALSE(qx::runtime::RunProgram("RvJEL.exe x")) << c.what;
      EXPECT_THAT(journal_.Lines(),
                  Contains("runtime error run program=RvJEL.exe: not found in the program "
                           "folder or on PATH"))
          << c.what;
      Sleep(200);
      EXPECT_FALSE(fs::exists(report_)) << c.what << ": a program ran";
      continue;
    }
    const auto facts = Run("RvJEL.exe x");
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_TRUE(fs::equivalent(fs::path(qx::FromUtf8(facts->at("exe"))), c.runs / "RvJEL.exe"))
        << c.what << ": ran " << facts->at("exe");
  }
}

}  // namespace
