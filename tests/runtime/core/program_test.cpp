// Running external programs: no shell, the arguments split as the program expects, the child
// reaped, and nothing of the arguments in the journal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "activity_recorder.h"
#include "journal_waiter.h"
#include "qx/runtime/program.h"

using namespace std::chrono;
using namespace std::chrono_literals;
using qx::runtime::testing::JournalWaiter;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr auto kPatience = 5s;

struct ProbeReport {
  pid_t pid = 0;
  std::vector<std::string> arguments;
};

// The reading end of the pipe the probe writes to, opened before the probe runs so that the
// probe never waits for a reader.
class ProbePipe {
 public:
  explicit ProbePipe(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK)) {}
  ~ProbePipe() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProbePipe(const ProbePipe&) = delete;
  ProbePipe& operator=(const ProbePipe&) = delete;
  bool ok() const { return fd_ >= 0; }

  // Everything the probe wrote, once it has closed its end; nothing if that takes too long.
  std::optional<ProbeReport> Read() {
    std::string bytes;
    const auto deadline = steady_clock::now() + kPatience;
    for (;;) {
      const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        bytes.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;  // the writer has closed
      } else if (errno != EAGAIN && errno != EINTR) {
        return std::nullopt;
      }
    }
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = bytes.find('\0', at);
      if (end == std::string::npos) return std::nullopt;  // cut short
      fields.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
    if (fields.empty()) return std::nullopt;
    ProbeReport report{static_cast<pid_t>(std::stoi(fields.front())), {}};
    report.arguments.assign(fields.begin() + 1, fields.end());
    return report;
  }

 private:
  int fd_;
};

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    old_path_ = path == nullptr ? "" : path;
    ::setenv("PATH", (std::string(QX_PROBE_DIR) + ":" + old_path_).c_str(), 1);
    char folder[] = "/tmp/qx-programs-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    pipe_ = folder_ + "/probe";
    ASSERT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
    ::setenv("QX_PROBE_OUTPUT", pipe_.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv("QX_PROBE_OUTPUT");
    ::unlink(pipe_.c_str());
    ::rmdir(folder_.c_str());
  }

  std::string old_path_, folder_, pipe_;
  JournalWaiter journal_;
};

TEST_F(Programs, TheProgramGetsItsArgumentsSplitAndIsReaped) {
  struct Case {
    std::string line;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"RvJEL.exe ANA,secreto,1,ADMIN,EMP01", {"ANA,secreto,1,ADMIN,EMP01"}},
      // What a shell would act on arrives as plain text: there is no shell.
      {"RvJEL.exe a;b $HOME 'q' `id` | > out", {"a;b", "$HOME", "'q'", "`id`", "|", ">", "out"}},
      {"RvJEL.exe \"two words\" x\\\"y \"\"   ", {"two words", "x\"y", ""}},
  };
  std::size_t ended = 0;
  for (const Case& c : cases) {
    ProbePipe probe(pipe_);
    ASSERT_TRUE(probe.ok());
    ASSERT_TRUE(qx::runtime::RunProgram(c.line)) << c.line;
    const std::optional<ProbeReport> report = probe.Read();
    ASSERT_TRUE(report.has_value()) << "the program never reported: " << c.line;
    EXPECT_EQ(report->arguments, c.arguments) << c.line;

    ASSERT_TRUE(journal_.WaitFor("program ended program=RvJEL.exe status=0", ++ended, kPatience))
        << "the program was never reaped: " << c.line;
    EXPECT_EQ(::kill(report->pid, 0), -1) << "no zombie is left of " << report->pid;
    EXPECT_EQ(errno, ESRCH);
  }
  std::vector<std::string> runs;
  for (const std::string& line : journal_.Lines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr("secreto"))) << "an argument reached the journal";
    if (line.starts_with("run ")) runs.push_back(line);
  }
  EXPECT_THAT(runs, ElementsAre("run program=RvJEL.exe arguments=1", "run program=RvJEL.exe arguments=7",
                                "run program=RvJEL.exe arguments=3"));
}

TEST_F(Programs, TheFrontEndIsToldWhatStartedAndHowItEnded) {
  using Kind = qx::runtime::Activity::Kind;
  qx::runtime::testing::ActivityRecorder recorder;
  {
    ProbePipe probe(pipe_);
    ASSERT_TRUE(probe.ok());
    ASSERT_TRUE(qx::runtime::RunProgram("RvJEL.exe ANA,secreto,1,ADMIN,EMP01"));
    ASSERT_TRUE(probe.Read().has_value());
    ASSERT_TRUE(journal_.WaitFor("program ended program=RvJEL.exe status=0", 1, kPatience));
  }
  EXPECT_FALSE(qx::runtime::RunProgram("NoSuchProgram.exe ANA,secreto"));
  const std::vector<qx::runtime::Activity> seen = recorder.Seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, Kind::kProgramStarted);
  EXPECT_EQ(seen[0].name, "RvJEL.exe");
  EXPECT_EQ(seen[0].thread, 1);
  EXPECT_EQ(seen[1].kind, Kind::kProgramEnded);
  EXPECT_EQ(seen[1].status, 0);
  EXPECT_EQ(seen[1].signal, 0);
  EXPECT_EQ(seen[2].kind, Kind::kProgramFailed);
  EXPECT_EQ(seen[2].name, "NoSuchProgram.exe");
  EXPECT_EQ(seen[2].reason, "No such file or directory");
  for (const qx::runtime::Activity& a : seen) {
    EXPECT_EQ(a.reason.find("secreto"), std::string::npos) << "an argument reached the front end";
  }
}

TEST_F(Programs, NothingStartsWithoutAProgram) {
  EXPECT_FALSE(qx::runtime::RunProgram("NoSuchProgram.exe ANA,secreto"));
  EXPECT_FALSE(qx::runtime::RunProgram(""));
  EXPECT_FALSE(qx::runtime::RunProgram("   \t"));
  EXPECT_THAT(journal_.Lines(),
              ElementsAre("run program=NoSuchProgram.exe arguments=1",
                          "runtime error run program=NoSuchProgram.exe: No such file or directory",
                          HasSubstr("the command line is empty"), HasSubstr("the command line is empty")));
}

}  // namespace
