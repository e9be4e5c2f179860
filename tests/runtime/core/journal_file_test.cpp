// The journal's file: a file that takes no writes is found out when it is opened, and lines
// lost later are counted and told, not dropped in silence.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "qx/runtime/journal.h"

namespace {

using qx::journal::FileSink;

// A file that cannot be opened reads as an empty string, so a missing journal shows up as a failed
// comparison.
std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(JournalFile, AppendsEveryLineAfterItsStartLine) {
  const std::string path = ::testing::TempDir() + "journal_file_" + std::to_string(::getpid());
  std::remove(path.c_str());
  {
    // The unnamed stream closes at the end of this statement, so the earlier text is in the file
    // before the sink opens it.
    std::ofstream(path) << "earlier\n";
  }
  std::string error;
  std::unique_ptr<FileSink> sink = FileSink::Open(path, error);
  ASSERT_NE(sink, nullptr) << error;
  qx::journal::Attach(*sink);
  qx::journal::Record("one");
  qx::journal::Record("two");
  qx::journal::Detach(*sink);
  EXPECT_EQ(sink->Failure(), std::nullopt);
  sink.reset();
  // The old text comes first, which shows that opening appends and does not truncate; the start
  // line stands between it and the recorded lines.
  EXPECT_EQ(Contents(path), "earlier\njournal start pid=" + std::to_string(::getpid()) + "\none\ntwo\n");

  std::remove(path.c_str());
  // The returned sink is a temporary that ends with this statement; the file stays behind for
  // stat.
  ASSERT_NE(FileSink::Open(path, error), nullptr);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a new journal is readable by its owner only";
  std::remove(path.c_str());
}

TEST(JournalFile, AFileThatCannotBeWrittenIsAnErrorWhenOpened) {
  struct Case {
    std::string path;
    std::string error;
  };
  const std::string missing = ::testing::TempDir() + "no-such-folder/j.log";
  const Case cases[] = {
      {"/dev/full", "journal file '/dev/full' is a device, not a regular file"},
      {missing, "cannot open journal file '" + missing + "': No such file or directory"},
      {::testing::TempDir(), "cannot open journal file '" + ::testing::TempDir() + "': Is a directory"},
      {missing + "\x1b[2J", "cannot open journal file '" + missing + "\\x1B[2J': No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(FileSink::Open(c.path, error), nullptr) << c.path;
    EXPECT_EQ(error, c.error);
  }
}

// A full disk, made by a limit on the file's size in a child process: a line that does not fit
// whole is cut off again and counted, and the shorter line after it starts a line of its own,
// never spliced onto the fragment.
TEST(JournalFile, ALineThatDoesNotFitWholeIsCutOffAndCounted) {
  const std::string path = ::testing::TempDir() + "journal_full_" + std::to_string(::getpid());
  std::remove(path.c_str());
  const std::string start = "journal start pid=";
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    std::unique_ptr<FileSink> sink = FileSink::Open(path, error);
    if (sink == nullptr) ::_exit(2);
    qx::journal::Attach(*sink);
    qx::journal::Record("window P1$WINDOW property " + std::string(60, 'x'));  // past the limit
    qx::journal::Record("short");
    qx::journal::Detach(*sink);
    const std::string failure = sink->Failure().value_or("none");
    [[maybe_unused]] const ssize_t n = ::write(told[1], failure.data(), failure.size());
    ::_exit(0);
  }
  ::close(told[1]);
  std::string failure;
  char buffer[256];
  for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, static_cast<std::size_t>(n));
  ::close(told[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string contents = Contents(path);
  EXPECT_EQ(contents, start + std::to_string(child) + "\nshort\n") << "whole lines only";
  EXPECT_EQ(failure, "1 of 2 lines could not be written to journal file '" + path + "': File too large");
  std::remove(path.c_str());
}

// Nothing that could make a write wait is taken for a journal: a FIFO, with or without a
// reader, a device.
TEST(JournalFile, OnlyARegularFileIsAJournal) {
  char folder[] = "/tmp/qx-journal-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string pipe = std::string(folder) + "/journal";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(FileSink::Open(pipe, error), nullptr);
  EXPECT_EQ(error, "journal file '" + pipe + "' is a FIFO, not a regular file");
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  error.clear();
  EXPECT_EQ(FileSink::Open(pipe, error), nullptr);
  EXPECT_EQ(error, "journal file '" + pipe + "' is a FIFO, not a regular file");
  ::close(reader);
  ::unlink(pipe.c_str());
  ::rmdir(folder);
}

}  // namespace
