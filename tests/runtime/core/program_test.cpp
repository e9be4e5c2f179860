// Running external programs: no shell, the line after the name as one argument, cut off from
// the terminal, output to the program log, looked up in the program folder then PATH only, the
// child reaped, and nothing of the argument in the journal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../../GH71/watchdog.h"
#include "activity_recorder.h"
#include "journal_waiter.h"
#include "qx/runtime/activity_text.h"
#include "qx/runtime/program.h"
#include "qx/testing/program_probe.h"

using namespace std::chrono_literals;
using qx::runtime::testing::ActivityRecorder;
using qx::runtime::testing::JournalWaiter;
using qx::testing::ProbePipe;
using qx::testing::ProbeReport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

// An upper bound for each wait, not a pause: Run may spend it twice, once on the probe's report
// and once on the journal line that marks the reaping.
constexpr auto kPatience = 5s;
const std::string kProbe = std::string(qx::testing::kProbeFolder) + "/RvJEL.exe";

// A file that cannot be opened gives an empty string, so a missing log and an empty one look the
// same to the caller.
std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// PATH, the program folder and the program log belong to the whole process, not to the test
// object, so whatever a test changes in them has to be undone in TearDown or the next test in this
// process starts with it.
class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied because a later setenv can invalidate the pointer getenv returned. A null
    // result leaves old_path_ without a value, which keeps "PATH was unset" apart from "PATH was
    // empty".
    const char* path = std::getenv("PATH");
    if (path != nullptr) old_path_ = path;
    log_ = probe_.folder() + "/programs.log";
    qx::runtime::SetProgramFolder(qx::testing::kProbeFolder);
    qx::runtime::SetProgramLog(log_);
  }
  void TearDown() override {
    if (old_path_) {
      ::setenv("PATH", old_path_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    qx::runtime::SetProgramFolder("");
    qx::runtime::SetProgramLog("");
    std::remove(log_.c_str());
  }

  // Runs the line and waits for the probe's report and for the child to be reaped.
  std::optional<ProbeReport> Run(const std::string& line) {
    // The probe is armed before the program starts, so its report has somewhere to go; if arming
    // fails, nothing is started. A missing result thus stands for a failed arming, a refused start
    // or a report that did not come in time.
    if (!probe_.Arm() || !qx::runtime::RunProgram(line)) return std::nullopt;
    std::optional<ProbeReport> report = probe_.Read(kPatience);
    // The journal keeps its lines for the whole test, so the wait is for the nth matching line:
    // three runs in one test wait for 1, 2 and 3. Waiting for just one would let the first
    // program's line answer for the second. The count goes up only when a report came.
    if (report && !journal_.WaitFor("program ended program=RvJEL.exe status=0", ++ended_, kPatience)) {
      ADD_FAILURE() << "the program was never reaped: " << line;
    }
    return report;
  }

  std::optional<std::string> old_path_;
  ProbePipe probe_;
  std::string log_;
  JournalWaiter journal_;
  std::size_t ended_ = 0;
};

TEST_F(Programs, TheProgramGetsItsLineAsOneArgumentWithoutAShellOrTheTerminal) {
  const std::string marker = probe_.folder() + "/shell-ran";
  // The host ignores SIGPIPE for its journal; a program must not inherit that.
  struct sigaction ignore {}, old {};
  // An ignored signal stays ignored across fork and exec, whereas a caught one goes back to its
  // default at exec, so SIG_IGN is the setting that could leak into the program.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  struct Case {
    std::string line;
    std::string argument;
  };
  // In the last case the quotes, the backslash, the double space and the inner tab must all arrive
  // untouched; only the blank between name and argument and the four trailing spaces are dropped.
  const Case cases[] = {
      {"RvJEL.exe ana,secreto,1,G01,ACME", "ana,secreto,1,G01,ACME"},
      // What a shell would act on arrives as plain text: there is no shell.
      {"RvJEL.exe a;touch " + marker + " $(touch " + marker + ") `touch " + marker + "` | >x",
       "a;touch " + marker + " $(touch " + marker + ") `touch " + marker + "` | >x"},
      {"RvJEL.exe \"p w\"  a\\\"b\t'q'    ", "\"p w\"  a\\\"b\t'q'"},
  };
  for (const Case& c : cases) {
    const std::optional<ProbeReport> report = Run(c.line);
    ASSERT_TRUE(report.has_value()) << "the program never reported: " << c.line;
    EXPECT_THAT(report->arguments, ElementsAre(c.argument)) << c.line;
    // Facts are looked up with at(), so a fact the probe left out throws and fails the test
    // instead of comparing against an empty string.
    const std::map<std::string, std::string>& facts = report->facts;
    EXPECT_EQ(facts.at("ppid"), std::to_string(::getpid())) << "started by us, not by a shell";
    EXPECT_EQ(facts.at("exe"), fs::canonical(kProbe).string());
    EXPECT_EQ(facts.at("stdin"), "devnull");
    EXPECT_EQ(facts.at("tty"), "none") << "the program could reach the terminal";
    EXPECT_EQ(facts.at("blocked"), "0") << "the program inherited blocked signals";
    EXPECT_EQ(facts.at("ignored"), "0") << "the program inherited ignored signals";
    EXPECT_EQ(facts.at("fds"), "0") << "the program inherited files of ours";
    const pid_t pid = std::stoi(facts.at("pid"));
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie still counts as
    // existing and would give 0, so -1 shows the child was waited for. This holds only because Run
    // returns after the journal reports the end.
    EXPECT_EQ(::kill(pid, 0), -1) << "no zombie is left of " << pid;
  }
  sigaction(SIGPIPE, &old, nullptr);
  EXPECT_FALSE(fs::exists(marker)) << "a shell ran";
  for (const std::string& line : journal_.Lines()) {
    EXPECT_THAT(line, Not(HasSubstr("secreto"))) << "the argument reached the journal";
    EXPECT_THAT(line, Not(HasSubstr("touch")));
  }
  // The matcher compares whole lines, so a line that also carried the argument would not be
  // counted; the three are one for each case.
  EXPECT_THAT(journal_.Lines(), ::testing::Contains("run program=RvJEL.exe").Times(3));
}

TEST_F(Programs, OutputAndErrorsAreAppendedToTheProgramLog) {
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // program appends to it.
    std::ofstream(log_) << "earlier\n";
  }
  ASSERT_TRUE(Run("RvJEL.exe a").has_value());
  ASSERT_TRUE(Run("RvJEL.exe b").has_value());
  // Truncating at either start would lose "earlier" or the first pair of lines. The file can be
  // read at once because both programs have been reaped and can write no more.
  EXPECT_EQ(Contents(log_), "earlier\n" + std::string("probe output\nprobe errors\n") +
                                "probe output\nprobe errors\n");

  // A log that does not exist yet is made, readable by its owner only.
  std::remove(log_.c_str());
  // The old log had to go first: the mode given when a file is created has no effect on one that
  // already exists.
  ASSERT_TRUE(Run("RvJEL.exe c").has_value());
  struct stat info {};
  ASSERT_EQ(::stat(log_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Without a log, the output goes nowhere; never to our own standard output.
  qx::runtime::SetProgramLog("");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The capture redirects the process's own output descriptors, so a program that inherited them
  // would be caught too. Run waits for the end of the program before the captured text is
  // collected.
  const std::optional<ProbeReport> report = Run("RvJEL.exe d");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Checked only after both captures are collected, so a failure here does not leave the output
  // redirected.
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(out + err, "");
}

TEST_F(Programs, ALogThatCannotBeOpenedStartsNothingAndSaysWhy) {
  ActivityRecorder recorder;
  qx::runtime::SetProgramLog(probe_.folder() + "/no/such/folder/programs.log");
  // Nothing should run, but the probe is armed all the same: otherwise the silence checked at the
  // end would prove nothing.
  ASSERT_TRUE(probe_.Arm());
  EXPECT_FALSE(qx::runtime::RunProgram("RvJEL.exe ana,secreto"));
  const std::vector<qx::runtime::Activity> seen = recorder.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, qx::runtime::Activity::Kind::kProgramFailed);
  const std::string log = probe_.folder() + "/no/such/folder/programs.log";
  // The same failure is worded twice: in Spanish for the user here, and in English with the
  // system's error text for the journal below. Neither holds the argument.
  EXPECT_EQ(seen[0].reason, "no se puede abrir el registro de programas " + log + ": no existe");
  EXPECT_EQ(journal_.Lines().back(), "runtime error run program=RvJEL.exe: cannot open the program log " +
                                         log + ": No such file or directory");
  EXPECT_FALSE(probe_.Read(200ms).has_value()) << "the program ran";
}

// A program log swapped, while the host runs, for something it must not write: a FIFO with or
// without a reader (whose open would wait for one), a link to another file, another user's
// file. Nothing starts, nothing waits, and the user is told why.
TEST_F(Programs, ALogSwappedForWhatMustNotBeWrittenStartsNothing) {
  const std::string fifo = probe_.folder() + "/fifo.log", read_fifo = probe_.folder() + "/read-fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(read_fifo.c_str(), 0600), 0);
  // With O_NONBLOCK a FIFO opens for reading without waiting for a writer. Held open to the end of
  // the test, this reader makes a writer's open succeed, so for this FIFO an open that does not
  // wait is no protection by itself and the kind of file has to be checked.
  const int reader = ::open(read_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string mine = probe_.folder() + "/mine.txt", link = probe_.folder() + "/link.log";
  std::ofstream(mine) << "kept\n";
  ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
  struct Case { std::string log; std::string why; };
  std::vector<Case> cases = {
      {fifo, "no es un archivo normal"},
      {read_fifo, "no es un archivo normal"},
      {link, "es un enlace simbólico"},
  };
  const std::string given = probe_.folder() + "/given.log";
  std::ofstream(given) << "";
  // Giving a file to another user normally takes root, so this fourth case is added only when the
  // test runs as root and the change succeeds; otherwise three cases run.
  if (::geteuid() == 0 && ::chown(given.c_str(), 65534, 65534) == 0) cases.push_back({given, "es de otro usuario"});
  // A mistake here would show as an open that never returns rather than as a failed check, hence a
  // time limit around the whole loop.
  const gh71::testing_support::Watchdog watchdog("programs started with a log that could wait", 30s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // A new recorder for each case, so that exactly one activity is expected every time and index
    // 0 is this case's own.
    ActivityRecorder recorder;
    qx::runtime::SetProgramLog(c.log);
    EXPECT_FALSE(qx::runtime::RunProgram("RvJEL.exe ana,secreto"));
    const std::vector<qx::runtime::Activity> seen = recorder.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].reason, "no se puede usar el registro de programas " + c.log + ": " + c.why);
  }
  std::ifstream in(mine);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "kept") << "nothing was written through the link";
  ::close(reader);
}

// Where the program is found, with a stray RvJEL.exe in the current folder that must never run.
TEST_F(Programs, TheProgramFolderComesFirstThenPathNeverTheCurrentFolder) {
  const fs::path root = probe_.folder();
  const fs::path bundled = root / "bundled", other = root / "other", here = root / "here";
  for (const fs::path& dir : {bundled, other, here}) fs::create_directory(dir);
  // Whatever stands at the target is removed first, since copy_file throws when the file exists
  // and an earlier case may have left a folder there. Each copy is the real probe, so whichever
  // one runs can report its own path.
  const auto place = [&](const fs::path& dir, fs::perms perms) {
    fs::remove_all(dir / "RvJEL.exe");
    fs::copy_file(kProbe, dir / "RvJEL.exe");
    fs::permissions(dir / "RvJEL.exe", perms);
  };
  const fs::perms executable = fs::perms::owner_all, plain = fs::perms::owner_read | fs::perms::owner_write;
  place(here, executable);
  const fs::path old_cwd = fs::current_path();
  // The current folder is now one with a runnable RvJEL.exe, so any lookup that falls back to it
  // would start that copy and be noticed.
  fs::current_path(here);

  enum class Bundled { kMissing, kExecutable, kNotExecutable, kFolder };
  struct Case {
    const char* what;
    Bundled state;
    std::optional<std::string> path;  // PATH's value; nothing: unset
    std::string runs;                 // the folder whose program runs; empty: none
    std::string reason;               // when none runs: what the journal says
    std::string told;                 // and what the user is told
  };
  const std::string b = bundled.string(), o = other.string();
  const std::string not_found = "not found in the program folder or on PATH";
  const std::string no_esta = "no está en la carpeta del programa ni en el PATH";
  // An empty PATH entry traditionally means the current folder; ":/nonexistent:" has one at each
  // end, and both must be skipped like ".". A bundled file that cannot run does not stop the
  // search: with the other folder on PATH that copy runs, and with nothing there the reason names
  // the bundled file instead of saying "not found".
  const Case cases[] = {
      {"bundled", Bundled::kExecutable, o, b, "", ""},
      {"bundled missing", Bundled::kMissing, o, o, "", ""},
      {"bundled missing, nothing on PATH", Bundled::kMissing, "/nonexistent", "", not_found, no_esta},
      {"not executable", Bundled::kNotExecutable, "/nonexistent", "", b + "/RvJEL.exe is not executable",
       b + "/RvJEL.exe no es ejecutable"},
      {"not executable, another on PATH", Bundled::kNotExecutable, o, o, "", ""},
      {"a folder", Bundled::kFolder, "/nonexistent", "", b + "/RvJEL.exe is a folder",
       b + "/RvJEL.exe es una carpeta"},
      {"an empty PATH entry", Bundled::kMissing, ":/nonexistent:", "", not_found, no_esta},
      {"\".\" on PATH", Bundled::kMissing, ".:/nonexistent", "", not_found, no_esta},
      {"PATH unset", Bundled::kMissing, std::nullopt, "", not_found, no_esta},
      {"PATH unset, bundled", Bundled::kExecutable, std::nullopt, b, "", ""},
  };
  place(other, executable);
  qx::runtime::SetProgramFolder(b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds the bundled entry from nothing, so kMissing needs no step of its own below.
    fs::remove_all(bundled / "RvJEL.exe");
    if (c.state == Bundled::kExecutable) place(bundled, executable);
    if (c.state == Bundled::kNotExecutable) place(bundled, plain);
    if (c.state == Bundled::kFolder) fs::create_directory(bundled / "RvJEL.exe");
    if (c.path) {
      ::setenv("PATH", c.path->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    ActivityRecorder recorder;
    if (c.runs.empty()) {
      // Armed so that a copy started by mistake would be heard in the short wait after the
      // refusal.
      ASSERT_TRUE(probe_.Arm());
      EXPECT_FALSE(qx::runtime::RunProgram("RvJEL.exe ana,secreto"));
      EXPECT_FALSE(probe_.Read(200ms).has_value()) << "a program ran";
      ASSERT_EQ(recorder.Seen().size(), 1u);
      EXPECT_EQ(recorder.Seen()[0].kind, qx::runtime::Activity::Kind::kProgramFailed);
      EXPECT_EQ(recorder.Seen()[0].reason, c.told);
      EXPECT_EQ(journal_.Lines().back(), "runtime error run program=RvJEL.exe: " + c.reason);
    } else {
      const std::optional<ProbeReport> report = Run("RvJEL.exe ana,secreto");
      ASSERT_TRUE(report.has_value());
      // All copies are the same program under the same name, so only the path it ran from tells
      // which folder won.
      EXPECT_EQ(report->facts.at("exe"), c.runs + "/RvJEL.exe");
    }
  }
  // The fixture does not restore the current folder, and this one lies inside the probe's folder,
  // so the test has to leave it itself.
  fs::current_path(old_cwd);
}

TEST_F(Programs, TheFrontEndIsToldWhatStartedAndHowItEnded) {
  using Kind = qx::runtime::Activity::Kind;
  ActivityRecorder recorder;
  ASSERT_TRUE(Run("RvJEL.exe ANA,secreto,1,ADMIN,EMP01").has_value());
  EXPECT_FALSE(qx::runtime::RunProgram("NoSuchProgram.exe ANA,secreto"));
  const std::vector<qx::runtime::Activity> seen = recorder.Seen();
  // The program that ran gives two activities, started and ended; the one not found gives only a
  // failure, with no start before it.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, Kind::kProgramStarted);
  EXPECT_EQ(seen[0].name, "RvJEL.exe");
  EXPECT_EQ(seen[0].thread, 1);
  EXPECT_EQ(seen[1].kind, Kind::kProgramEnded);
  // Status and signal are separate fields: both zero means the program exited by itself with 0.
  EXPECT_EQ(seen[1].status, 0);
  EXPECT_EQ(seen[1].signal, 0);
  EXPECT_EQ(seen[2].kind, Kind::kProgramFailed);
  EXPECT_EQ(seen[2].name, "NoSuchProgram.exe");
  EXPECT_EQ(seen[2].reason, "no está en la carpeta del programa ni en el PATH");
  for (const qx::runtime::Activity& a : seen) {
    EXPECT_EQ(a.reason.find("secreto"), std::string::npos) << "an argument reached the front end";
  }
}

// One wording of the status line for the host and every front end.
TEST(ActivityText, SaysWhatStartedAndHowItEnded) {
  using K = qx::runtime::Activity::Kind;
  // The activities are filled by position: kind, thread, name, status, signal, reason and the path
  // of the file that ran. With status 3 and signal 0 the line ends in "con 3"; with signal 9 it
  // names the signal and leaves the status out. Only the lines for threads show the thread number.
  struct Case { qx::runtime::Activity activity; const char* line; };
  const Case cases[] = {
      {{K::kThreadStarted, 5, "PUDR:LIQCNV", 0, 0, "", ""}, "Iniciado PUDR:LIQCNV en el hilo 5"},
      {{K::kThreadEnded, 5, "PUDR:LIQCNV", 0, 0, "", ""}, "PUDR:LIQCNV terminó (hilo 5)"},
      {{K::kProgramStarted, 2, "RvJEL.exe", 0, 0, "", ""}, "Iniciado RvJEL.exe"},
      {{K::kProgramEnded, 2, "RvJEL.exe", 0, 0, "", ""}, "RvJEL.exe terminó con 0"},
      {{K::kProgramEnded, 2, "RvJEL.exe", 3, 0, "", ""}, "RvJEL.exe terminó con 3"},
      {{K::kProgramEnded, 2, "RvJEL.exe", 0, 9, "", ""}, "RvJEL.exe terminó por la señal 9"},
      {{K::kProgramFailed, 2, "RvJEL.exe", 0, 0, "no existe", ""}, "No se pudo iniciar RvJEL.exe: no existe"},
      // The file that ran, after the name, escaped as every value shown is.
      {{K::kProgramStarted, 2, "RvJEL.exe", 0, 0, "", "/opt/bin/RvJEL.exe"}, "Iniciado RvJEL.exe (/opt/bin/RvJEL.exe)"},
      {{K::kProgramEnded, 2, "RvJEL.exe", 0, 0, "", "/opt/bin/RvJEL.exe"}, "RvJEL.exe terminó con 0 (/opt/bin/RvJEL.exe)"},
      {{K::kProgramEnded, 2, "RvJEL.exe", 0, 9, "", "/tmp/\x1b[2J/RvJEL.exe"},
       "RvJEL.exe terminó por la señal 9 (/tmp/\\x1B[2J/RvJEL.exe)"},
  };
  for (const Case& c : cases) EXPECT_EQ(qx::runtime::ActivityText(c.activity), c.line);
}

TEST_F(Programs, NothingStartsWithoutAProgram) {
  EXPECT_FALSE(qx::runtime::RunProgram("NoSuchProgram.exe ANA,secreto"));
  EXPECT_FALSE(qx::runtime::RunProgram(""));
  EXPECT_FALSE(qx::runtime::RunProgram("   \t"));
  // A name with a folder part that is not absolute is refused with its own reason, without trying
  // the program folder or PATH.
  EXPECT_FALSE(qx::runtime::RunProgram("./RvJEL.exe ANA,secreto"));
  // The exact list fixes the order as well: a named program leaves its "run" line and then the
  // error, while the two blank lines leave one error each and no "run" line, six lines in all.
  EXPECT_THAT(journal_.Lines(),
              ElementsAre("run program=NoSuchProgram.exe",
                          "runtime error run program=NoSuchProgram.exe: not found in the program "
                          "folder or on PATH",
                          HasSubstr("the command line is empty"), HasSubstr("the command line is empty"),
                          "run program=./RvJEL.exe",
                          "runtime error run program=./RvJEL.exe: a relative path is not looked up"));
}

}  // namespace
