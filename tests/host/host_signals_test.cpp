// The host ends cleanly however it is stopped: a signal in any state of the menu, a terminal
// that goes away at any moment (also before the menu's window first appears), a hundred hosts
// at once. "Cleanly" is what the journal shows: every host that called INIT called KILL.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <cstdlib>
#include <random>
#include <set>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using qx::testing::ReadFile;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = 120s;  // a hundred hosts at once, perhaps under a sanitizer
constexpr auto kPollEvery = 20ms;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "qxdrm-signals-" + std::to_string(getpid()) + "-" + name;
}

// The terminal a host is started on: its size and what its environment says of it.
struct TerminalOf {
  int columns = 80;
  int rows = 24;
  std::string term = "xterm";
};

// A host started in the background: on a terminal of its own (a pseudo-terminal whose other
// side the test holds), or headless with a script. Its journal is read back at the end, and
// what it wrote to its terminal is kept.
class BackgroundHost {
 public:
  BackgroundHost(const std::string& name, std::vector<std::string> arguments, bool on_terminal,
                 const TerminalOf& of = {})
      : journal_(TempPath(name + ".journal")), state_(TempPath(name + ".state")) {
    std::remove(journal_.c_str());
    arguments.insert(arguments.begin(), {QXDRM_HOST, "--journal", journal_});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    std::string terminal;
    if (on_terminal) {
      winsize size{};
      size.ws_col = static_cast<unsigned short>(of.columns);
      size.ws_row = static_cast<unsigned short>(of.rows);
      if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
      terminal = ttyname(slave_);
      tcgetattr(slave_, &modes_);
      fcntl(master_, F_SETFD, FD_CLOEXEC);
      fcntl(slave_, F_SETFD, FD_CLOEXEC);
      // A session of its own, whose controlling terminal is the one opened first.
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
      for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, terminal.c_str(), O_RDWR, 0);
      }
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // The programs' log in a folder of its own, not one another run of the tests shares.
    std::vector<std::string> environment = {"TERM=" + of.term, "XDG_STATE_HOME=" + state_};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string_view(*e).starts_with("TERM=")) continue;
      env.push_back(*e);
    }
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), env.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~BackgroundHost() {
    HangUp();
    if (slave_ >= 0) close(slave_);
    if (pid_ != 0 && exit_code_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(journal_.c_str());
    std::filesystem::remove_all(state_);
  }

  bool Started() const { return pid_ != 0; }
  // The terminal goes away, as when its window is closed.
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  void Signal(int signal_number) const { kill(pid_, signal_number); }
  // Reads what the host wrote to its terminal, so that it never waits to write; the last
  // 64 KB of it are kept, and whether each text Watch names was among what went.
  void Drain() {
    if (master_ < 0) return;
    char buffer[4096];
    while (true) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 0) <= 0 || (readable.revents & POLLIN) == 0) return;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(n));
      if (output_.size() > 128 * 1024) {
        for (const std::string& text : watched_) {
          if (Contains(output_, text)) written_.insert(text);
        }
        output_.erase(0, output_.size() - 64 * 1024);
      }
    }
  }
  // Typed at the terminal, as a person's keys arrive.
  void Type(const std::string& bytes) const {
    if (master_ >= 0) [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  // The terminal's window takes another size; the terminal tells the host (SIGWINCH).
  void Resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  const std::string& Output() const { return output_; }
  // From now on whether the host writes `text`, however much it writes after it (a frame of a
  // large terminal is more than the 64 KB kept).
  void Watch(const std::string& text) { watched_.push_back(text); }
  bool Wrote(const std::string& text) const { return written_.count(text) > 0 || Contains(output_, text); }
  // Whether the terminal's modes (echo, canonical input, ...) are what they were before.
  bool ModesRestored() const {
    termios now{};
    if (slave_ < 0 || tcgetattr(slave_, &now) != 0) return false;
    return now.c_iflag == modes_.c_iflag && now.c_oflag == modes_.c_oflag &&
           now.c_lflag == modes_.c_lflag && now.c_cflag == modes_.c_cflag;
  }
  // Its exit code (128 + N when a signal N ended it), or kRunning.
  int Poll() {
    if (exit_code_ != kRunning || pid_ == 0) return exit_code_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    return exit_code_;
  }
  std::string Journal() const { return ReadFile(journal_); }
  bool JournalHas(const std::string& line) const { return Contains(Journal(), line); }

  static constexpr int kRunning = -1;

 private:
  std::string journal_;
  std::string state_;
  int master_ = -1;
  int slave_ = -1;  // kept open to read the terminal's modes after the host has ended
  termios modes_{};
  std::string output_;
  std::vector<std::string> watched_;
  std::set<std::string> written_;
  pid_t pid_ = 0;
  int exit_code_ = kRunning;
};

// Until every host has ended; false when one has not by the deadline.
bool WaitForAll(std::vector<std::unique_ptr<BackgroundHost>>& hosts) {
  const auto deadline = Clock::now() + kTimeout;
  while (Clock::now() < deadline) {
    bool all = true;
    for (auto& h : hosts) {
      h->Drain();
      all = h->Poll() != BackgroundHost::kRunning && all;
    }
    if (all) return true;
    std::this_thread::sleep_for(kPollEvery);
  }
  return false;
}

template <typename Ready>
bool WaitUntil(BackgroundHost& host, Ready ready) {
  const auto deadline = Clock::now() + kTimeout;
  while (Clock::now() < deadline) {
    host.Drain();
    if (ready()) return true;
    if (host.Poll() != BackgroundHost::kRunning) return ready();
    std::this_thread::sleep_for(kPollEvery);
  }
  return false;
}

// INIT called means KILL called, and nothing after the module's unload.
void ExpectEndedCleanly(const BackgroundHost& host, const std::string& what) {
  const std::string journal = host.Journal();
  if (!Contains(journal, "GH71:INIT")) return;
  EXPECT_TRUE(Contains(journal, "QXRB:KILL")) << what << ": INIT without KILL";
}

TEST(HostSignals, EachSignalEndsTheRunInEveryStateWithKill) {
  struct State {
    const char* name;
    const char* script;     // brings the menu to the state, then waits for nothing
    const char* reached;    // a journal line that says it is there
  };
  const State states[] = {
      {"opening", "wait window Nowhere within 600s\n", "thread start procedure=QXDRM:TREEAPP"},
      {"shown", "wait window Facturacion\nwait window Nowhere within 600s\n",
       "notify thread=1 code=1"},
      {"hidden", "wait window Facturacion\nclick ?BUTTON4\nexpect hidden\n"
                 "wait window Nowhere within 600s\n",
       "notify thread=1 code=2"},
      {"asking", "wait window Facturacion\nkey Alt+F12\nwait message Define\n"
                 "note asking\nwait window Nowhere within 600s\n",
       "script note asking"},
      {"procedure", "wait window Facturacion\nclick ?BUTTON1\nwait window QXHNT:BRWBAT\n"
                    "wait window Nowhere within 600s\n",
       "QXHNT:BRWBAT called"},
  };
  // SIGQUIT (Ctrl+\\) too: no core with a password in it, and KILL called like the others.
  const std::pair<int, int> signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
  for (const State& state : states) {
    for (const auto& [signal_number, code] : signals) {
      const std::string what = std::string(state.name) + " signal " + std::to_string(signal_number);
      const std::string script = TempPath(std::string(state.name) + ".qxs");
      std::ofstream(script) << state.script;
      BackgroundHost host(state.name, {"--script", script}, false);
      ASSERT_TRUE(host.Started());
      ASSERT_TRUE(WaitUntil(host, [&] { return host.JournalHas(state.reached); }))
          << what << "\n" << host.Journal();
      host.Signal(signal_number);
      ASSERT_TRUE(WaitUntil(host, [&] { return host.Poll() != BackgroundHost::kRunning; })) << what;
      EXPECT_EQ(host.Poll(), code) << what;
      EXPECT_TRUE(host.JournalHas("QXRB:KILL")) << what;
      std::remove(script.c_str());
    }
  }
}

TEST(HostSignals, SigtermAndSigquitEndTheTerminalRunWithKill) {
  for (const auto& [signal_number, code] : {std::pair{SIGTERM, 143}, std::pair{SIGQUIT, 131}}) {
    BackgroundHost host("terminal", {}, true);
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(WaitUntil(host, [&] { return host.JournalHas("notify thread=1 code=1"); }))
        << host.Journal();
    host.Signal(signal_number);
    ASSERT_TRUE(WaitUntil(host, [&] { return host.Poll() != BackgroundHost::kRunning; }));
    EXPECT_EQ(host.Poll(), code) << signal_number;
    EXPECT_TRUE(host.JournalHas("QXRB:KILL")) << signal_number;
  }
}

// A hundred hosts on terminals that go away one after the other, the first ones before their
// menu has had time to appear: every one ends, and every one that called INIT called KILL.
TEST(HostSignals, AHundredHostsWhoseTerminalsGoAwayAllEndCleanly) {
  std::vector<std::unique_ptr<BackgroundHost>> hosts;
  for (int i = 0; i < 100; ++i) {
    hosts.push_back(std::make_unique<BackgroundHost>("hundred-" + std::to_string(i),
                                                     std::vector<std::string>{}, true));
    ASSERT_TRUE(hosts.back()->Started()) << i;
  }
  for (auto& h : hosts) h->HangUp();
  ASSERT_TRUE(WaitForAll(hosts)) << "some host never ended";
  int killed_cleanly = 0;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const int code = hosts[i]->Poll();
    // 129 as SIGHUP; 2 when gone before the terminal was checked; killed by SIGHUP only
    // before anything was loaded.
    EXPECT_TRUE(code == 129 || code == 2 || code == 1000 + SIGHUP)
        << "host " << i << " ended with " << code;
    ExpectEndedCleanly(*hosts[i], "host " + std::to_string(i));
    killed_cleanly += hosts[i]->JournalHas("QXRB:KILL") ? 1 : 0;
  }
  // Not a count of tests: the hang-ups must have caught some hosts with the module loaded.
  EXPECT_GT(killed_cleanly, 0);
}

// What a terminal is left with once the host has ended: the cursor shown after the last time
// it was hidden, the alternate screen left after it was entered. "" when so, else what is wrong.
std::string TerminalLeftBehind(const BackgroundHost& host) {
  const std::string& out = host.Output();
  const auto last = [&](const std::string& what) {
    const std::size_t at = out.rfind(what);
    return at == std::string::npos ? -1 : static_cast<long long>(at);
  };
  std::string wrong;
  if (last("\x1b[?25l") > last("\x1b[?25h")) wrong += " the cursor left hidden;";
  if (last("\x1b[?1049h") > last("\x1b[?1049l")) wrong += " the alternate screen not left;";
  if (!host.ModesRestored()) wrong += " the terminal's modes not restored;";
  return wrong;
}

// Terminals of any size: one too large for ncurses to hold at start, a resize to another, a
// resize to a usual size; the menu is drawn throughout and Escape twice ends it cleanly.
TEST(HostTerminal, TerminalsTooLargeForNcursesAreDrawnClamped) {
  BackgroundHost host("huge", {}, true, {40000, 40000});
  ASSERT_TRUE(host.Started());
  host.Watch("Facturacion");
  ASSERT_TRUE(WaitUntil(host, [&] { return host.JournalHas("notify thread=1 code=1"); })) << host.Journal();
  ASSERT_TRUE(WaitUntil(host, [&] { return host.Wrote("Facturacion"); }));
  for (const auto& [columns, rows] : {std::pair{70, 40}, std::pair{32768, 65535}, std::pair{60, 30}, std::pair{65535, 32768}}) {
    // Measured before the resize: a host quick to take it writes its line before a later look.
    const std::string position = "window P1$WINDOW position control=2";
    const std::size_t before = host.Journal().size();
    host.Resize(columns, rows);
    // The menu takes each new size (a position line after the resize), and is drawn.
    ASSERT_TRUE(WaitUntil(host, [&] { return host.Journal().find(position, before) != std::string::npos; }))
        << columns << "x" << rows << "\n" << host.Journal().substr(before);
  }
  host.Type("\x1b\x1b");
  ASSERT_TRUE(WaitUntil(host, [&] { return host.Poll() != BackgroundHost::kRunning; }));
  EXPECT_EQ(host.Poll(), 0);
  EXPECT_TRUE(host.JournalHas("QXRB:KILL"));
  EXPECT_EQ(TerminalLeftBehind(host), "");
}

// Keys typed at a terminal too small for the window: F10, like Escape, still ends the run.
TEST(HostTerminal, F10AndEscapeWorkOnTheTooSmallScreen) {
  for (const std::string& key : {std::string("\x1b[21~"), std::string("\x1b\x1b")}) {
    BackgroundHost host("small", {}, true, {20, 6});
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(WaitUntil(host, [&] { return Contains(host.Output(), "Terminal demasiado"); })) << host.Output();
    host.Type(key);
    ASSERT_TRUE(WaitUntil(host, [&] { return host.Poll() != BackgroundHost::kRunning; })) << "key " << key.size();
    EXPECT_EQ(host.Poll(), 0);
    EXPECT_TRUE(host.JournalHas("QXRB:KILL"));
  }
}

// TERM's value is named in the message escaped: an escape sequence in it would act on the
// terminal, and bytes that are not UTF-8 would garble the line.
TEST(HostTerminal, AnUnknownTermIsNamedEscaped) {
  BackgroundHost host("term", {}, true, {80, 24, "\x1b[31mred\xff"});
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(WaitUntil(host, [&] { return host.Poll() != BackgroundHost::kRunning; }));
  host.Drain();
  EXPECT_EQ(host.Poll(), 2);
  EXPECT_TRUE(Contains(host.Output(), "TERM=\\x1B[31mred\\xFF is not in the terminal database")) << host.Output();
  EXPECT_FALSE(Contains(host.Output(), "\x1b[31m")) << host.Output();
  EXPECT_FALSE(host.JournalHas("INIT"));
}

// Ctrl+\ typed at the terminal is SIGQUIT: the run ends like SIGTERM's, KILL called and the
// terminal as it was, with 131 and no core.
TEST(HostTerminal, CtrlBackslashEndsTheRunWithTheTerminalRestored) {
  BackgroundHost host("quit", {}, true);
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(WaitUntil(host, [&] { return host.JournalHas("notify thread=1 code=1"); })) << host.Journal();
  host.Type("\x1c");
  ASSERT_TRUE(WaitUntil(host, [&] { return host.Poll() != BackgroundHost::kRunning; }));
  host.Drain();
  EXPECT_EQ(host.Poll(), 131);
  EXPECT_TRUE(host.JournalHas("QXRB:KILL"));
  EXPECT_EQ(TerminalLeftBehind(host), "");
}

// Signals at random moments, from before the module loads to the middle of a redraw, some
// typed at the terminal (^C, ^\) while the host's output waits unread, which the terminal
// then drops: every run ends with its signal's code, KILL where INIT was called, the cursor
// shown, the alternate screen left and the terminal's modes restored. QX_SIGNAL_RUNS sets how
// many (the default keeps the test short).
TEST(HostTerminal, SignalsAtRandomMomentsAlwaysEndCleanly) {
  const char* runs_setting = std::getenv("QX_SIGNAL_RUNS");
  const int runs = runs_setting != nullptr ? std::atoi(runs_setting) : 24;
  std::mt19937 random(static_cast<unsigned>(getpid()));
  struct Way { int signal_number; const char* typed; };
  const Way ways[] = {{SIGTERM, nullptr}, {SIGINT, nullptr}, {SIGHUP, nullptr}, {SIGQUIT, nullptr},
                      {SIGINT, "\x03"}, {SIGQUIT, "\x1c"}};
  int with_module = 0;
  for (int run = 0; run < runs; ++run) {
    const Way& way = ways[random() % std::size(ways)];
    const auto delay = std::chrono::microseconds(random() % 400000);
    const bool redrawing = random() % 2 == 0;  // a redraw asked for and left unread
    BackgroundHost host("random", {}, true);
    ASSERT_TRUE(host.Started());
    const auto until = Clock::now() + delay;
    while (Clock::now() < until && host.Poll() == BackgroundHost::kRunning) {
      if (!redrawing) host.Drain();
      std::this_thread::sleep_for(1ms);
    }
    if (redrawing) host.Type("\x0c");  // Ctrl+L: the whole screen again
    if (way.typed != nullptr) {
      host.Type(way.typed);
    } else {
      host.Signal(way.signal_number);
    }
    const std::string what = "run " + std::to_string(run) + " signal " + std::to_string(way.signal_number) +
                             (way.typed != nullptr ? " typed" : "") + (redrawing ? " redrawing" : "") +
                             " after " + std::to_string(delay.count()) + " us";
    ASSERT_TRUE(WaitUntil(host, [&] { return host.Poll() != BackgroundHost::kRunning; }))
        << what << "\n" << host.Journal();
    host.Drain();
    // Killed by the signal only before the host's first instruction: it never opened its journal.
    if (host.Poll() == 1000 + way.signal_number) {
      EXPECT_EQ(host.Journal(), "") << what;
    } else {
      EXPECT_EQ(host.Poll(), 128 + way.signal_number) << what;
    }
    ExpectEndedCleanly(host, what);
    if (host.JournalHas("GH71:INIT")) {
      ++with_module;
      EXPECT_EQ(TerminalLeftBehind(host), "") << what;
    }
  }
  // Not a count of tests: some runs must have met the module loaded.
  EXPECT_GT(with_module, 0);
}

}  // namespace
