// The settings object on real files: reading, updating in place, the atomic replacement of the
// file, and failures that must leave the old file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gh71/classes.h"
#include "qx/literal.h"

namespace gh71 {
namespace {

namespace fs = std::filesystem;
using qx::operator""_w1252;
using testing::ElementsAre;
using testing::HasSubstr;

class Settings : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/gh71-ini-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    path_ = (dir_ / "Qxdrm.INI").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  void Write(const std::string& content) const {
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
  std::optional<std::string> Read() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Every name in the directory, so that a temporary file left behind shows.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
  std::string path_;
};

constexpr std::string_view kSample =
    "; settings of the menu\n"
    "orphan=before any section\n"
    "[Ventana]\n"
    "  Ancho = 300  \n"
    "alto=400\n"
    "this line is no entry\n"
    "=no key\n"
    "[ventana2]\n"
    "x=\n"
    "dup=first\n"
    "dup=second\n"
    "[broken\n"
    "y=1\n";

TEST_F(Settings, FetchReadsEntriesOfTheirSectionOnly) {
  Write(std::string(kSample));
  INIClass settings;
  settings.Init(path_, 0, 0);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Ventana", "Ancho", "300"},  // blanks around key and value are not part of them
      {"VENTANA", "ANCHO", "300"},  // names compare without case
      {"Ventana", "alto", "400"},
      {"ventana2", "x", ""},
      {"ventana2", "dup", "first"},
      {"Ventana", "x", std::nullopt},      // in another section
      {"Ventana", "orphan", std::nullopt},  // before any section
      {"Ventana", "this line is no entry", std::nullopt},
      {"Ventana", "", std::nullopt},
      {"ventana2", "y", "1"},        // a header without its bracket opens no section
      {"broken", "y", std::nullopt},
      {"Nada", "x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings.Fetch(c.section, c.key), c.value) << c.section << " " << c.key;
  }
  EXPECT_EQ(settings.LastError(), "");
}

TEST_F(Settings, FetchWithoutFileOrInitFindsNothing) {
  INIClass settings;
  EXPECT_EQ(settings.Fetch("A", "a"), std::nullopt);
  settings.Init(path_, 0, 0);
  EXPECT_EQ(settings.Fetch("A", "a"), std::nullopt);
  EXPECT_EQ(settings.LastError(), "");
  EXPECT_FALSE(fs::exists(path_));
}

// Each update changes one line, or adds one where it belongs, and keeps every other byte:
// comments, lines it cannot read, blank lines, line endings.
TEST_F(Settings, UpdateChangesOnlyItsEntry) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file yet
    std::string section;
    std::string key;
    std::string value;
    std::string after;
  };
  const Case cases[] = {
      {"first entry makes the file", std::nullopt, "S", "k", "v", "[S]\nk=v\n"},
      {"empty file", "", "S", "k", "v", "[S]\nk=v\n"},
      {"value replaced, key spelt as in the file", "[S]\nKey = 1\n; note\n", "s", "KEY", "2",
       "[S]\nKey=2\n; note\n"},
      {"new key before the blank between sections", "[A]\na=1\n\n[B]\nb=1\n", "A", "c", "3",
       "[A]\na=1\nc=3\n\n[B]\nb=1\n"},
      {"new key after a comment of its section", "[A]\na=1\n; end of A\n\n[B]\n", "A", "c", "3",
       "[A]\na=1\n; end of A\nc=3\n\n[B]\n"},
      {"new section after a blank", "[A]\na=1\n", "B", "b", "2", "[A]\na=1\n\n[B]\nb=2\n"},
      {"lines it cannot read kept verbatim", "[A]\nnot an entry\n=x\n[bad\na=1\n", "A", "a", "2",
       "[A]\nnot an entry\n=x\n[bad\na=2\n"},
      {"keys before any section kept", "top=1\n", "A", "a", "1", "top=1\n\n[A]\na=1\n"},
      {"CR LF endings kept", "[A]\r\na=1\r\n", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
      {"last line gets its newline", "[A]\na=1", "A", "a", "2", "[A]\na=2\n"},
      {"only the first of duplicate keys", "[A]\nd=1\nd=2\n", "A", "d", "3", "[A]\nd=3\nd=2\n"},
      {"empty value", "[A]\na=1\n", "A", "a", "", "[A]\na=\n"},
      {"Windows-1252 kept as bytes", std::nullopt, std::string("Menú"_w1252),
       std::string("Título"_w1252), std::string("Liquidación"_w1252),
       std::string("[Menú]\nTítulo=Liquidación\n"_w1252)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove(path_, ec);
    if (c.before) Write(*c.before);
    INIClass settings;
    settings.Init(path_, 0, 0);
    ASSERT_TRUE(settings.Update(c.section, c.key, c.value)) << settings.LastError();
    EXPECT_EQ(Read(), c.after);
    EXPECT_EQ(settings.Fetch(c.section, c.key), c.value);
    EXPECT_THAT(Listing(), ElementsAre("Qxdrm.INI"));
  }
}

// An entry that would not read back as written is refused, naming the file and the entry, and
// the file is left alone.
TEST_F(Settings, UpdateRefusesEntriesThatWouldNotReadBack) {
  struct Case {
    std::string section, key, value;
    const char* problem;
  };
  const Case cases[] = {
      {"", "k", "v", "section name is empty"},
      {"A]", "k", "v", "section name holds"},
      {"A\nB", "k", "v", "section name holds"},
      {" A", "k", "v", "section name begins or ends with a blank"},
      {"A", "", "v", "key is empty"},
      {"A", "a=b", "v", "key holds"},
      {"A", "k\r", "v", "key holds"},
      {"A", ";k", "v", "key begins with"},
      {"A", "[k", "v", "key begins with"},
      {"A", "k ", "v", "key begins or ends with a blank"},
      {"A", "k", "two\nlines", "value holds a line break"},
      {"A", "k", "\tv", "value begins or ends with a blank"},
  };
  const std::string before = "[A]\nk=old\n";
  Write(before);
  INIClass settings;
  settings.Init(path_, 0, 0);
  for (const Case& c : cases) {
    EXPECT_FALSE(settings.Update(c.section, c.key, c.value)) << c.problem;
    EXPECT_THAT(settings.LastError(), HasSubstr(c.problem));
    EXPECT_THAT(settings.LastError(), HasSubstr(path_));
    EXPECT_EQ(Read(), before) << c.problem;
  }
  EXPECT_THAT(Listing(), ElementsAre("Qxdrm.INI"));
}

// The new content goes into a new file that replaces the old one whole: a reader that still
// has the old file open keeps reading the old content, and the permissions carry over.
TEST_F(Settings, UpdateReplacesTheFileWhole) {
  Write("[A]\na=1\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  std::ifstream old_reader(path_, std::ios::binary);
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);

  INIClass settings;
  settings.Init(path_, 0, 0);
  ASSERT_TRUE(settings.Update("A", "a", "2")) << settings.LastError();

  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  std::ostringstream old_content;
  old_content << old_reader.rdbuf();
  EXPECT_EQ(old_content.str(), "[A]\na=1\n");
  EXPECT_EQ(Read(), "[A]\na=2\n");
}

TEST_F(Settings, UpdateThroughALinkReplacesItsTarget) {
  const fs::path target = dir_ / "real.ini";
  { std::ofstream(target) << "[A]\na=1\n"; }
  fs::create_symlink(target, path_);
  INIClass settings;
  settings.Init(path_, 0, 0);
  ASSERT_TRUE(settings.Update("A", "a", "2")) << settings.LastError();
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(Read(), "[A]\na=2\n");
}

// Sets a limit on the size of files this process writes, and ignores the signal that would
// otherwise end it when a write crosses the limit, until it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_handler_;
};

// The disk fills up in the middle of writing: the old file stays as it was, whole, and the
// half-written new one is gone.
TEST_F(Settings, AWriteFailingMidwayLeavesTheOldFile) {
  const std::string before = "[A]\na=old\n; keep me\n";
  Write(before);
  INIClass settings;
  settings.Init(path_, 0, 0);
  {
    FileSizeLimit limit(before.size() + 8);
    EXPECT_FALSE(settings.Update("A", "a", std::string(4096, 'x')));
  }
  EXPECT_THAT(settings.LastError(), HasSubstr("cannot write the new copy of '" + path_ + "'"));
  EXPECT_EQ(Read(), before);
  EXPECT_THAT(Listing(), ElementsAre("Qxdrm.INI"));
  EXPECT_EQ(settings.Fetch("A", "a"), "old");
}

// Permissions do not bind root, so as root the update runs in a child process that has given
// up root for the unprivileged "nobody" (65534).
TEST_F(Settings, AnUnwritableDirectoryLeavesTheOldFile) {
  const std::string before = "[A]\na=old\n";
  Write(before);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    INIClass settings;
    settings.Init(path_, 0, 0);
    const bool refused = !settings.Update("A", "a", "new");
    const bool named = settings.LastError().find(dir_.string()) != std::string::npos;
    ::_exit(refused && named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the update was not refused with the directory named";
  EXPECT_EQ(Read(), before);
  EXPECT_THAT(Listing(), ElementsAre("Qxdrm.INI"));
}

// The module's own settings name their file without a directory: it lies in the current one.
TEST_F(Settings, AFileNamedWithoutADirectoryLiesInTheCurrentOne) {
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);
  INIClass settings;
  settings.Init("Qxdrm.INI", 0, 0);
  const bool updated = settings.Update("A", "a", "1");
  const std::optional<std::string> fetched = settings.Fetch("A", "a");
  fs::current_path(saved);
  EXPECT_TRUE(updated) << settings.LastError();
  EXPECT_EQ(fetched, "1");
  EXPECT_EQ(Read(), "[A]\na=1\n");
  EXPECT_THAT(Listing(), ElementsAre("Qxdrm.INI"));
}

TEST_F(Settings, AFileThatCannotBeReplacedIsLeftAloneAndNoTemporaryRemains) {
  struct Case {
    const char* name;
    std::string path;
    const char* error;
  };
  fs::create_directory(dir_ / "Qxdrm.INI");
  const Case cases[] = {
      {"the settings file is a directory", path_, "Qxdrm.INI"},
      {"its directory does not exist", (dir_ / "missing" / "Qxdrm.INI").string(), "missing"},
  };
  for (const Case& c : cases) {
    INIClass settings;
    settings.Init(c.path, 0, 0);
    EXPECT_FALSE(settings.Update("A", "a", "1")) << c.name;
    EXPECT_THAT(settings.LastError(), HasSubstr(c.error)) << c.name;
    EXPECT_THAT(Listing(), ElementsAre("Qxdrm.INI")) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(path_));
}

TEST_F(Settings, AKilledOrUninitialisedObjectTouchesNoFile) {
  INIClass settings;
  EXPECT_FALSE(settings.Update("A", "a", "1"));
  EXPECT_THAT(settings.LastError(), HasSubstr("not initialised"));
  settings.Init(path_, 0, 0);
  ASSERT_TRUE(settings.Update("A", "a", "1"));
  settings.Kill();
  EXPECT_EQ(settings.FileName(), "");
  EXPECT_FALSE(settings.Update("A", "a", "2"));
  EXPECT_EQ(settings.Fetch("A", "a"), std::nullopt);
  EXPECT_EQ(Read(), "[A]\na=1\n");
}

// Two processes writing one file at once, each its own keys: read, change and replace under
// the writers' lock, neither loses the other's.
TEST_F(Settings, TwoProcessesWritingOneFileKeepEachOthersKeys) {
  constexpr int kKeys = 100;
  std::vector<pid_t> writers;
  for (const char* who : {"a", "b"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      INIClass settings;
      settings.Init(path_, 0, 0);
      bool all = true;
      for (int i = 0; i < kKeys; ++i) all = settings.Update("S", std::string(who) + std::to_string(i), "1") && all;
      ::_exit(all ? 0 : 1);
    }
    writers.push_back(child);
  }
  for (const pid_t child : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  INIClass settings;
  settings.Init(path_, 0, 0);
  int found = 0;
  for (const char* who : {"a", "b"}) {
    for (int i = 0; i < kKeys; ++i) found += settings.Fetch("S", std::string(who) + std::to_string(i)).has_value();
  }
  EXPECT_EQ(found, 2 * kKeys) << "keys were lost";
  EXPECT_THAT(Listing(), ElementsAre("Qxdrm.INI"));
}

// A copy whose writer was killed while writing is removed by the next writer; one whose writer
// still runs is left to it.
TEST_F(Settings, CopiesLeftByKilledWritersAreRemovedByTheNext) {
  // A writer killed with -9 at some moment of its writes.
  const pid_t looping = ::fork();
  ASSERT_GE(looping, 0);
  if (looping == 0) {
    INIClass settings;
    settings.Init(path_, 0, 0);
    for (int i = 0;; ++i) settings.Update("S", "k" + std::to_string(i % 50), std::string(1000, 'x'));
  }
  while (!fs::exists(path_)) ::usleep(1000);
  ::kill(looping, SIGKILL);
  ASSERT_EQ(::waitpid(looping, nullptr, 0), looping);
  // And a copy named for it, whatever the kill left, beside one of a process that still runs.
  std::ofstream(dir_ / (".Qxdrm.INI." + std::to_string(looping) + ".7.tmp")) << "[S]\nk0=torn";
  const std::string running = ".Qxdrm.INI." + std::to_string(::getppid()) + ".0.tmp";
  std::ofstream(dir_ / running) << "[S]\n";
  const std::string other = ".Other.INI." + std::to_string(looping) + ".0.tmp";  // not this file's
  std::ofstream(dir_ / other) << "";
  INIClass settings;
  settings.Init(path_, 0, 0);
  ASSERT_TRUE(settings.Update("S", "after", "1")) << settings.LastError();
  std::vector<std::string> names = Listing();
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre(other, running, "Qxdrm.INI"));
}

}  // namespace
}  // namespace gh71
