// Nothing grows: a host that opens and closes menus all day keeps its resident memory and its
// open descriptors flat once warmed up, headless from a script (5000 menus, each asking a
// question) and in a pseudo-terminal driven by a person's keys (1000 menus: F9, then Alt+F4).
// The process is looked at while it is stopped, at points its journal marks.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What may be added after warming up: the pages the allocator still spreads into, never a
// window's worth for each window. Headless, a run of 20,000 menus grew by 92 KB between the
// 500th and the 5,500th menu, 28 KB over the next 5,000 and 8 KB over the 10,000 after: the
// heap settling, not a leak, which would grow alike in each stretch. A closed menu's snapshot
// kept would be 6.6 KB a window, 33 MB over 5,000; 160 KB is 32 bytes a window. The warm figure
// is the most of a few looks at the end of the warming up, the final one the least of as many
// at the end, so that pages a few menus closing at once hold for a moment (on a busy machine)
// are not counted as growth: what grows with the menus shows in every look.
constexpr long kBoundKb = 160;
constexpr int kLooks = 10;
constexpr auto kTimeout = 240s;  // thousands of menus, perhaps under a sanitizer
// A sanitizer's build keeps freed memory aside for a while, by design, and runs slower: there
// the counts are smaller and only the descriptors are held to it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int Scaled(int count) { return kSanitized ? count / 10 : count; }

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "qxdrm-soak-" + std::to_string(getpid()) + "-" + name;
}

struct Usage {
  long rss_kb = 0;
  long descriptors = 0;
  void Most(const Usage& more) {
    rss_kb = std::max(rss_kb, more.rss_kb);
    descriptors = std::max(descriptors, more.descriptors);
  }
  void Least(const Usage& more) {
    rss_kb = rss_kb == 0 ? more.rss_kb : std::min(rss_kb, more.rss_kb);
    descriptors = descriptors == 0 ? more.descriptors : std::min(descriptors, more.descriptors);
  }
};

// Taken while the process is stopped, so that nothing moves under the look.
Usage UsageOf(pid_t pid) {
  kill(pid, SIGSTOP);
  Usage usage;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) usage.rss_kb = std::atol(line.c_str() + 6);
  }
  if (DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
    while (const dirent* entry = readdir(fds)) usage.descriptors += entry->d_name[0] != '.' ? 1 : 0;
    closedir(fds);
  }
  kill(pid, SIGCONT);
  return usage;
}

// The journal as the host appends to it, read from where the last look stopped.
class JournalTail {
 public:
  explicit JournalTail(std::string path) : path_(std::move(path)) {}
  // Until `text` has shown `count` times in all; false after the timeout.
  bool AwaitCount(const std::string& text, int count) {
    const auto deadline = Clock::now() + kTimeout;
    while (Count(text) < count) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

 private:
  int Count(const std::string& text) {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(read_));
    std::string line;
    while (std::getline(in, line)) {
      if (in.eof()) break;  // a line still being written: read again next time
      read_ += line.size() + 1;
      if (line.find(text) != std::string::npos) ++counts_[text];
    }
    return counts_[text];
  }
  std::string path_;
  std::size_t read_ = 0;
  std::map<std::string, int> counts_;
};

// The host runs with one malloc arena: glibc makes another whenever threads meet in one on a
// busy machine, up to eight a core, each holding its own pages; that count follows the load,
// not the menus, and would drown what the test looks for.
pid_t Spawn(std::vector<std::string> arguments, posix_spawn_file_actions_t& actions,
            posix_spawnattr_t* attributes) {
  setenv("MALLOC_ARENA_MAX", "1", 1);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, attributes, argv.data(), environ) != 0) return -1;
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  const auto deadline = Clock::now() + kTimeout;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends the host with the test however the test ends: one whose step failed must not run on,
// holding ctest's output open, until its script's last wait runs out.
class EndedWithTheTest {
 public:
  explicit EndedWithTheTest(pid_t pid) : pid_(pid) {}
  ~EndedWithTheTest() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  EndedWithTheTest(const EndedWithTheTest&) = delete;
  EndedWithTheTest& operator=(const EndedWithTheTest&) = delete;

 private:
  pid_t pid_;
};

void ExpectFlat(const char* where, int warm_up, int menus, const Usage& warm, const Usage& after) {
  ASSERT_TRUE(warm.rss_kb > 0 && after.rss_kb > 0) << where << ": the host was not there to be looked at";
  if (!kSanitized) {
    EXPECT_LE(after.rss_kb - warm.rss_kb, kBoundKb)
        << where << ": warm " << warm.rss_kb << " KB, after " << after.rss_kb;
  }
  EXPECT_LE(after.descriptors, warm.descriptors) << where;
  std::printf("soak, %s: %d menus after %d, resident %ld KB -> %ld KB, descriptors %ld -> %ld\n", where,
              menus, warm_up, warm.rss_kb, after.rss_kb, warm.descriptors, after.descriptors);
}

// Each menu also asks Alt+F12's question, answered Cancel, so that what the host keeps of
// message boxes is held to the bound too.
std::string Cycles(int count) {
  std::string steps;
  for (int i = 0; i < count; ++i) {
    steps += "open menu\nanswer cancel\nkey Alt+F12\nexpect message \"Define Seguridad\"\nclose\nexpect windows 1\n";
  }
  return steps;
}

TEST(HostSoak, FiveThousandMenusHeadlessKeepMemoryAndDescriptorsFlat) {
  constexpr int kWarmUp = Scaled(2000);
  constexpr int kMenus = Scaled(5000);
  const std::string script = TempPath("script.qxs"), journal = TempPath("script.journal");
  std::remove(journal.c_str());
  const auto looked = [](int menus, const char* note) {
    std::string steps = Cycles(menus - kLooks);
    for (int i = 0; i < kLooks; ++i) steps += Cycles(1) + "note " + note + "\n";
    return steps;
  };
  std::ofstream(script) << "wait window Facturacion\n" << looked(kWarmUp, "warm") << looked(kMenus, "done")
                        // Held there until the test has looked, then ended with SIGTERM.
                        << "wait window Nada within 600s\n";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn({QXDRM_HOST, "--script", script, "--journal", journal}, actions, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(pid, 0);
  const EndedWithTheTest ended(pid);
  JournalTail tail(journal);
  Usage warm, after;
  for (int i = 1; i <= kLooks; ++i) {
    ASSERT_TRUE(tail.AwaitCount("script note warm", i));
    warm.Most(UsageOf(pid));
  }
  for (int i = 1; i <= kLooks; ++i) {
    ASSERT_TRUE(tail.AwaitCount("script note done", i));
    after.Least(UsageOf(pid));
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid), 128 + SIGTERM);
  ExpectFlat("script mode", kWarmUp, kMenus, warm, after);
  std::remove(script.c_str());
  std::remove(journal.c_str());
}

// The host in a terminal of its own, whose other side the test holds and drains.
TEST(HostSoak, AThousandMenusInATerminalKeepMemoryAndDescriptorsFlat) {
  constexpr int kWarmUp = Scaled(200);
  constexpr int kMenus = Scaled(1000);
  const std::string journal = TempPath("terminal.journal");
  std::remove(journal.c_str());
  int master = -1, slave = -1;
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 50;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  const std::string terminal = ttyname(slave);
  close(slave);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, terminal.c_str(), O_RDWR, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  setenv("TERM", "xterm-256color", 1);
  const pid_t pid = Spawn({QXDRM_HOST, "--journal", journal}, actions, &attributes);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ASSERT_GT(pid, 0);
  // What the host draws is read and dropped, as a terminal shows it and goes on.
  std::atomic<bool> reading{true};
  std::thread drain([&] {
    char buffer[4096];
    while (reading) {
      pollfd in{master, POLLIN, 0};
      if (poll(&in, 1, 100) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
    }
  });
  const auto send = [&](const char* keys) {
    [[maybe_unused]] const ssize_t n = write(master, keys, std::char_traits<char>::length(keys));
  };
  JournalTail tail(journal);
  // Each menu: F9 opens it over the first, and Alt+F4 closes it (its close box, as Escape).
  bool cycled = tail.AwaitCount("notify thread=1 code=1", 1);
  int opened = 1;
  const auto cycles = [&](int count) {
    for (int i = 0; i < count && cycled; ++i) {
      send("\x1b[20~");
      cycled = tail.AwaitCount("notify thread=1 code=1", ++opened);
      send("\x1b[1;3S");
      cycled = cycled && tail.AwaitCount("runtime __systhrterm Qxdrm", opened - 1);
    }
  };
  Usage warm, after;
  cycles(kWarmUp - kLooks);
  for (int i = 0; i < kLooks; ++i) {
    cycles(1);
    warm.Most(UsageOf(pid));
  }
  cycles(kMenus - kLooks);
  for (int i = 0; i < kLooks; ++i) {
    cycles(1);
    after.Least(UsageOf(pid));
  }
  send("\x1b[21~");  // F10
  const int exit_code = WaitExit(pid);
  reading = false;
  drain.join();
  close(master);
  ASSERT_TRUE(cycled) << "a menu did not open or close after " << opened << " menus";
  EXPECT_EQ(exit_code, 0);
  ExpectFlat("terminal", kWarmUp, kMenus, warm, after);
  std::remove(journal.c_str());
}

}  // namespace
