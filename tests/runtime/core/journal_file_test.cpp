// The journal's file: a file that takes no writes is found out when it is opened, and lines
// lost later are counted and told, not dropped in silence.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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
  // /dev/full can be opened but refuses writes, so its error says "write" where the others say
  // "open". The last path holds an escape byte, which the message must spell out as \x1B.
  const Case cases[] = {
      {"/dev/full", "cannot write journal file '/dev/full': No space left on device"},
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

// A pipe whose reader goes away after the start line: every later line fails.
TEST(JournalFile, LinesThatCannotBeWrittenLaterAreCountedAndTold) {
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char folder[] = "/tmp/qx-journal-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string pipe = std::string(folder) + "/journal";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The reader comes first: with O_NONBLOCK it opens without waiting for a writer, and the sink
  // then finds a reader there to take its start line.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  std::unique_ptr<FileSink> sink = FileSink::Open(pipe, error);
  ASSERT_NE(sink, nullptr) << error;
  ::close(reader);
  struct sigaction ignore {}, old {};
  // With the default action, the first write to the readerless pipe would kill the test process;
  // ignored, it fails with "Broken pipe".
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  qx::journal::Attach(*sink);
  qx::journal::Record("one");
  qx::journal::Record("two");
  qx::journal::Detach(*sink);
  sigaction(SIGPIPE, &old, nullptr);
  // The start line went out while the reader was open and is not in the count: 2 of 2 are "one"
  // and "two".
  EXPECT_EQ(sink->Failure(),
            "2 of 2 lines could not be written to journal file '" + pipe + "': Broken pipe");
  sink.reset();
  ::unlink(pipe.c_str());
  ::rmdir(folder);
}

}  // namespace
