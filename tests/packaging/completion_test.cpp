// The bash completion as a person meets it: an interactive bash in a tmux session of the
// test's own, the completion sourced, Tab pressed after what was typed; the screen is read
// back until it shows what the completion made of it, or the wait fails.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qx::testing::RunProgram;

constexpr auto kTimeout = 15s;

class TmuxBash {
 public:
  explicit TmuxBash(const fs::path& folder) : socket_("qx-completion-" + std::to_string(getpid())) {
    const std::string command = "cd '" + folder.string() +
                                "' && exec env -i TERM=xterm HOME='" + folder.string() +
                                "' PATH=/usr/bin:/bin PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i";
    started_ = RunProgram({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "bash",
                           "-x", "200", "-y", "20", command})
                   .exit_code == 0;
  }
  ~TmuxBash() { RunProgram({"tmux", "-L", socket_, "kill-server"}); }
  bool Started() const { return started_; }
  void Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> command = {"tmux", "-L", socket_, "send-keys", "-t", "bash"};
    command.insert(command.end(), keys.begin(), keys.end());
    RunProgram(command);
  }
  // The screen with the blanks a line ends in: a completed word ends in one.
  std::string Screen() const {
    return RunProgram({"tmux", "-L", socket_, "capture-pane", "-p", "-N", "-t", "bash"}).output;
  }
  // Until the screen holds every one of `wanted`; false, with the last screen in `seen`, on
  // timeout.
  bool WaitFor(const std::vector<std::string>& wanted, std::string& seen) const {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    do {
      seen = Screen();
      bool all = true;
      for (const std::string& w : wanted) all = all && seen.find(w) != std::string::npos;
      if (all) return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // Clears the line and the screen, and waits until only the prompt is left.
  bool Clear() const {
    Keys({"C-u", "clear", "Enter"});
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    do {
      std::string screen = Screen();
      while (!screen.empty() && (screen.back() == '\n' || screen.back() == ' ')) screen.pop_back();
      if (screen == "$") return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

 private:
  std::string socket_;
  bool started_ = false;
};

TEST(BashCompletion, TabCompletesOptionsAndTheFilesEachOptionTakes) {
  if (RunProgram({"tmux", "-V"}).exit_code != 0) GTEST_SKIP() << "tmux is not installed";
  const fs::path folder = fs::path(::testing::TempDir()) / ("qxdrm-completion-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "perfiles");
  for (const char* file : {"ana.toml", "menu.qxs", "notas.txt"}) std::ofstream(folder / file) << "\n";
  const TmuxBash bash(folder);
  ASSERT_TRUE(bash.Started());
  bash.Keys({"source '" QXDRM_COMPLETION "'", "Enter"});
  struct Case {
    std::string typed;                // after "qxdrm-host "
    std::vector<std::string> keys;    // then pressed
    std::vector<std::string> shown;   // what the screen then shows
    std::vector<std::string> absent;  // and does not
  };
  const Case cases[] = {
      {"--prof", {"Tab"}, {"qxdrm-host --profile "}, {}},
      {"--pro", {"Tab", "Tab"}, {"--profile", "--program-log"}, {"--policy"}},
      {"--list-m", {"Tab"}, {"qxdrm-host --list-menu "}, {}},
      {"--profile a", {"Tab"}, {"qxdrm-host --profile ana.toml "}, {}},
      {"--profile ", {"Tab", "Tab"}, {"ana.toml", "perfiles/"}, {"menu.qxs", "notas.txt"}},
      {"--script ", {"Tab", "Tab"}, {"menu.qxs", "perfiles/"}, {"ana.toml", "notas.txt"}},
      {"--rec", {"Tab"}, {"qxdrm-host --record "}, {}},
      {"--record m", {"Tab"}, {"qxdrm-host --record menu.qxs "}, {}},
      {"--journal n", {"Tab"}, {"qxdrm-host --journal notas.txt "}, {}},
      {"--no-", {"Tab", "Tab"}, {"--no-color", "--no-mouse"}, {"--profile"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case on a screen of its own, so that nothing a case before showed counts.
    ASSERT_TRUE(bash.Clear()) << bash.Screen();
    bash.Keys({"-l", "qxdrm-host " + c.typed});
    for (const std::string& key : c.keys) bash.Keys({key});
    std::string seen;
    EXPECT_TRUE(bash.WaitFor(c.shown, seen)) << seen;
    for (const std::string& a : c.absent) {
      EXPECT_EQ(seen.find(a), std::string::npos) << a << " in\n" << seen;
    }
  }
  fs::remove_all(folder);
}

}  // namespace
