// The host program end to end: started in a detached tmux session of a fixed size, read back
// with capture-pane, driven with send-keys. Every wait ends with a failure after its timeout.
// GCC 12 warns inside its own <regex> at the sanitizers' -O1 (a std::function it believes
// uninitialised): not this file's fault, so not an error here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "program_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 15s;  // generous: sanitizer builds start slowly
constexpr auto kPollEvery = 50ms;

using qx::testing::Outcome;
Outcome RunProgram(const std::vector<std::string>& arguments) {
  return qx::testing::RunProgram(arguments, kTimeout);
}
using qx::testing::ReadFile;

bool HaveTmux() { return RunProgram({"tmux", "-V"}).exit_code == 0; }


// A tmux server of the test's own, so nothing else the machine runs is touched; gone with it.
class TmuxHost {
 public:
  // `options` go on the program's command line as they are (no quoting needed in the tests).
  // `environment` goes before the program, as in "TERM=xyzzy".
  // `in_shell`: typed into an interactive shell with job control, as a person starts it, so that
  // Ctrl+Z stops it and "fg" brings it back.
  TmuxHost(const std::string& name, int columns, int rows, const std::string& options = "",
           const std::string& environment = "", bool in_shell = false)
      : socket_("qx-terminal-" + std::to_string(getpid()) + "-" + name),
        exit_file_(::testing::TempDir() + socket_ + ".exit"),
        journal_(::testing::TempDir() + socket_ + ".journal") {
    std::remove(exit_file_.c_str());
    std::remove(journal_.c_str());
    const std::string command = environment + " '" + QXDRM_HOST + "' --journal '" + journal_ +
                                "' " + options + "; echo $? > '" + exit_file_ + "'; sleep 5";
    // tmux now and then loses a server it is starting while others start and end at once
    // ("server exited unexpectedly"): the session is asked for again, a few times.
    Outcome started;
    for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
      started = RunProgram({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "host", "-x",
                            std::to_string(columns), "-y", std::to_string(rows),
                            in_shell ? "PS1='$ ' bash --norc --noprofile -i" : command});
      started_ = started.exit_code == 0;
    }
    if (!started_) std::fprintf(stderr, "tmux: %s", started.output.c_str());
    // The shell runs what follows a stopped command at once: only the program is typed, and
    // the test asks the shell for its exit code.
    if (started_ && in_shell) {
      Keys({"-l", environment + " '" + QXDRM_HOST + "' --journal '" + journal_ + "' " + options + "\r"});
    }
  }
  ~TmuxHost() {
    RunProgram({"tmux", "-L", socket_, "kill-server"});
    std::remove(exit_file_.c_str());
    std::remove(journal_.c_str());
  }

  bool Started() const { return started_; }
  std::string Screen() const {
    return RunProgram({"tmux", "-L", socket_, "capture-pane", "-p", "-t", "host"}).output;
  }
  // The screen with its attributes and colours, as escape sequences.
  // The terminal's normal screen, kept aside while the program draws on the alternate one.
  std::string NormalScreen() const {
    return RunProgram({"tmux", "-L", socket_, "capture-pane", "-a", "-p", "-t", "host"}).output;
  }
  std::string StyledScreen() const {
    return RunProgram({"tmux", "-L", socket_, "capture-pane", "-e", "-p", "-t", "host"}).output;
  }
  void Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> command = {"tmux", "-L", socket_, "send-keys", "-t", "host"};
    command.insert(command.end(), keys.begin(), keys.end());
    RunProgram(command);
  }
  // Until the screen satisfies `ready`; false, with the last screen in `seen`, on timeout.
  bool WaitForScreen(const std::function<bool(const std::string&)>& ready, std::string& seen) const {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    do {
      seen = Screen();
      if (ready(seen)) return true;
      std::this_thread::sleep_for(kPollEvery);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // The program's exit code once it has ended; -1 when it has not ended in time.
  int WaitForExit() const {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    do {
      const std::string code = ReadFile(exit_file_);
      if (!code.empty() && code.back() == '\n') return std::stoi(code);
      std::this_thread::sleep_for(kPollEvery);
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
  }
  std::string Journal() const { return ReadFile(journal_); }
  void Resize(int columns, int rows) const {
    RunProgram({"tmux", "-L", socket_, "resize-window", "-t", "host", "-x", std::to_string(columns), "-y",
                std::to_string(rows)});
  }
  // A tmux format of the pane, such as "#{alternate_on}".
  std::string Pane(const std::string& format) const {
    std::string out = RunProgram({"tmux", "-L", socket_, "display-message", "-p", "-t", "host", format}).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Until the pane's `format` reads `value`; false on timeout.
  bool WaitForPane(const std::string& format, const std::string& value) const {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    do {
      if (Pane(format) == value) return true;
      std::this_thread::sleep_for(kPollEvery);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // Waits until the program has read every key sent so far: the pane's terminal holds no
  // unread input. False after the timeout.
  bool WaitForKeysRead() const {
    const int tty = open(Pane("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (tty < 0) return false;
    int unread = 1;
    for (auto deadline = std::chrono::steady_clock::now() + kTimeout;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(kPollEvery)) {
      if (ioctl(tty, FIONREAD, &unread) != 0 || unread == 0) break;
    }
    close(tty);
    return unread == 0;
  }
  // From now on, everything the program writes to its terminal is appended to `file`.
  void PipeOutput(const std::string& file) const {
    RunProgram({"tmux", "-L", socket_, "pipe-pane", "-o", "-t", "host", "cat >> '" + file + "'"});
  }
  // Until what PipeOutput appended to `file` satisfies `ready`; false, with it in `written`, on
  // timeout.
  static bool WaitForOutput(const std::string& file, const std::function<bool(const std::string&)>& ready,
                            std::string& written) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    do {
      written = ReadFile(file);
      if (ready(written)) return true;
      std::this_thread::sleep_for(kPollEvery);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // Sends a signal to the program, the child of the pane's shell; false when it is not found.
  bool Signal(int signal) const {
    const std::string shell = Pane("#{pane_pid}");
    const std::string child = RunProgram({"pgrep", "-P", shell}).output;
    if (child.empty()) return false;
    return kill(std::stoi(child), signal) == 0;
  }

 private:
  std::string socket_;
  std::string exit_file_;
  std::string journal_;
  bool started_ = false;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The title in the frame's top edge and the tree's collapsed root row.
bool MenuShown(const std::string& screen) {
  return Contains(screen, "─ Facturacion ─") && Contains(screen, "+ Facturacion");
}

TEST(HostInTerminal, ShowsTheMenuWindowAndEndsWhenEscapeClosesIt) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("escape", 80, 50);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  EXPECT_TRUE(Contains(screen, "[Definidos por Usuario]")) << screen;
  EXPECT_TRUE(Contains(screen, "+ Administracion")) << screen;
  EXPECT_TRUE(Contains(screen, "[Contraer Todo]  [Expandir Todo]")) << "they look like buttons\n" << screen;
  EXPECT_TRUE(Contains(screen, "┌Buscar─") && Contains(screen, "─Exactamente┐")) << "the labels the window holds\n" << screen;
  EXPECT_FALSE(Contains(screen, "Liquidación")) << "collapsed branches hide their rows\n" << screen;

  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  const std::string journal = host.Journal();
  EXPECT_TRUE(Contains(journal, "thread start procedure=QXDRM:TREEAPP")) << journal;
  EXPECT_TRUE(Contains(journal, "GH71:INIT errors=null settings=null")) << journal;
  EXPECT_TRUE(Contains(journal, "GH71:KILL")) << journal;
}

// The line of a styled capture that holds `text`, up to it: the attributes it is drawn with.
std::string StyleBefore(const std::string& styled, const std::string& text) {
  const std::size_t at = styled.find(text);
  if (at == std::string::npos) return "(missing)";
  const std::size_t line = styled.rfind('\n', at);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return styled.substr(from, at - from);
}

// The line of the screen that holds `text`, "" for none.
std::string LineWith(const std::string& screen, const std::string& text) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    if (Contains(line, text)) return line;
  }
  return "";
}

TEST(HostInTerminal, ASearchHitInsideACollapsedBranchShowsHighlighted) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("search", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;

  // Typed at once, with the focus still on the first button: the letters go to the search.
  host.Keys({"liqui"});
  // The entry keeps to its three cells, its text scrolled to the cursor after "liqui"; the
  // drop-down list and the check box beside it stay whole.
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "│ui "); }, screen))
      << "the end of the typed text shows in the entry\n" << screen;
  EXPECT_TRUE(Contains(LineWith(screen, "│ui "), "▼ [ ]│")) << screen;
  host.Keys({"Enter"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "Liquidación") && Contains(s, "- Facturacion"); },
      screen))
      << screen;
  const std::string styled = host.StyledScreen();
  EXPECT_NE(StyleBefore(styled, "Liquidación"), StyleBefore(styled, "Cotizaciones"))
      << "the hit is drawn apart from its neighbours\n" << styled;
  EXPECT_TRUE(Contains(LineWith(screen, "▼"), "Liquidación"))
      << "the drop-down list's box shows the menu's current entry\n" << screen;

  // Down past the branch's last entry, onto "Consultas": the branch the hit showed open stays.
  host.Keys({"Down", "Down", "Down", "Down", "Down"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "▸  + Consultas"); }, screen))
      << screen;
  EXPECT_TRUE(Contains(screen, "- Transacciones") && Contains(screen, "Cotizaciones")) << screen;

  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
}

// The selected row's own colours, white on amber 2FAAFBh (R=FB G=AA B=2F), as each terminal
// can draw them.
TEST(HostInTerminal, TheSelectedRowsColoursFollowWhatTheTerminalShows) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // `entry_mark`: what marks the entry and the drop-down box where colours cannot.
  struct Case { const char* name; const char* environment; const char* selected; const char* entry_mark; };
  const Case cases[] = {
      {"truecolor", "TERM=tmux-256color COLORTERM=truecolor", "\x1b[38;2;255;255;255m\x1b[48;2;251;170;47m", nullptr},
      {"colours256", "TERM=tmux-256color COLORTERM=", "\x1b[38;5;231m\x1b[48;5;214m", nullptr},
      {"nocolour", "TERM=tmux-256color COLORTERM=truecolor NO_COLOR=1", "\x1b[1;4;7m", "\x1b[4m"},
      // No colours at all, and the eight of the Linux console: reversed, as without colours.
      {"vt100", "TERM=vt100", "\x1b[1;4;7m", "\x1b[4m"},
      {"linux", "TERM=linux", "\x1b[1;7m", "\x1b[7m"},
  };
  for (const Case& c : cases) {
    const TmuxHost host(std::string("colour-") + c.name, 100, 40, "", c.environment);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << c.name << "\n" << screen;
    host.Keys({"liqui", "Enter"});
    ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Liquidación"); }, screen))
        << c.name << "\n" << screen;
    const std::string styled = host.StyledScreen();
    EXPECT_TRUE(Contains(StyleBefore(styled, "▸      Liquidación"), c.selected)) << c.name << "\n" << styled;
    // Where colours are few or none, the entry and the drop-down box are marked (underlined or
    // reversed), not left in the window's colour: else an empty one has no visible extent.
    if (c.entry_mark != nullptr) {
      const std::string line = LineWith(styled, "Liq");
      EXPECT_TRUE(Contains(line.substr(0, line.find("Liq")), c.entry_mark)) << c.name << ": the entry\n" << line;
      const std::string after_entry = line.substr(line.find("Liq") + 3);
      EXPECT_TRUE(Contains(after_entry.substr(0, after_entry.find(" Liquidaci")), c.entry_mark))
          << c.name << ": the box\n" << line;
    }
    host.Keys({"Escape"});
    EXPECT_EQ(host.WaitForExit(), 0) << c.name << "\n" << host.Screen();
  }
}

TEST(HostInTerminal, RightOpensABranchAndLeftClosesIt) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("branch", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;

  // Tab reaches the tree; Down twice is "Facturacion", the second root.
  host.Keys({"Tab", "Down", "Down", "Right"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "- Facturacion") && Contains(s, "+ Transacciones"); },
      screen))
      << screen;
  host.Keys({"Left"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "+ Facturacion") && !Contains(s, "Transacciones"); },
      screen))
      << screen;

  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  EXPECT_FALSE(Contains(host.Journal(), "procedure=PUDR")) << "opening a branch starts nothing";
}

// The screen less its status line, the second row from the bottom.
std::string WithoutStatus(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() >= 2) lines.erase(lines.end() - 2);
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Keys sent at once, as a quick typist does: each meets the window as the one before left it.
TEST(HostInTerminal, TheAdministrationProgramLeavesTheScreenAsItWasAndTheStatusNamesIt) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string log = ::testing::TempDir() + "qx-terminal-" + std::to_string(getpid()) + "-programs.log";
  std::remove(log.c_str());
  const TmuxHost host("admin", 100, 40, "--program-log '" + log + "'");
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  host.Keys({"Tab", "Down", "Right", "Down"});  // the tree, "Administracion", open, its entry
  // Selected, its text in the search entry.
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "Modulo de Administracion") && Contains(s, "│Mod "); }, screen))
      << screen;
  const std::string styled = host.StyledScreen();
  ASSERT_NE(StyleBefore(styled, "Modulo de Administracion"), StyleBefore(styled, "+ Facturacion"))
      << "the entry is selected\n" << styled;
  const std::string before = host.Screen();
  host.Keys({"Enter"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "RvJEL.exe terminó con 0"); }, screen))
      << screen;
  EXPECT_EQ(WithoutStatus(screen), WithoutStatus(before)) << "nothing the program wrote shows";
  EXPECT_TRUE(Contains(ReadFile(log), "RvJEL.exe user=demo")) << "its output went to the log";
  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  std::remove(log.c_str());
}

// Mouse reports as the terminal sends them (SGR): a press and its release, one cell from 1,1.
std::string Click(int column, int row) {
  const std::string at = std::to_string(column) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

TEST(HostInTerminal, AClickOnABranchSignOpensItAndADoubleClickStartsTheEntry) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("mouse", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  // "+ Facturacion" is the second row of the tree, its sign in the fourth column.
  const std::size_t line = std::count(screen.begin(), screen.begin() + static_cast<std::ptrdiff_t>(screen.find("+ Facturacion")), '\n');
  const int row = static_cast<int>(line) + 1;
  host.Keys({"-l", Click(4, row)});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "+ Transacciones"); }, screen))
      << screen;
  host.Keys({"-l", Click(6, row + 1)});  // the sign of "+ Transacciones"
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Cotizaciones"); }, screen))
      << screen;
  host.Keys({"-l", Click(12, row + 2) + Click(12, row + 2)});  // "Cotizaciones", twice
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Iniciado Cotizaciones (QX1DR:BRWCNVZO)"); }, screen))
      << screen;
}

// The terminal reports the mouse from the first frame on (tmux's pane flags, as for htop and
// mc), stops while the program is suspended with Ctrl+Z, again once it continues, and not
// after it has ended.
TEST(HostInTerminal, TheMouseIsOnFromTheFirstFrameAndOffWhileSuspendedAndAfterTheEnd) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("mouse-modes", 100, 40, "", "", true);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  EXPECT_EQ(host.Pane("#{mouse_standard_flag}#{mouse_sgr_flag}"), "11");
  host.Keys({"C-z"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Stopped"); }, screen)) << screen;
  EXPECT_EQ(host.Pane("#{mouse_standard_flag}#{mouse_sgr_flag}"), "00") << "suspended";
  host.Keys({"-l", "fg\r"});
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  EXPECT_TRUE(host.WaitForPane("#{mouse_standard_flag}#{mouse_sgr_flag}", "11")) << "continued";
  host.Keys({"Escape"});
  ASSERT_TRUE(host.WaitForPane("#{alternate_on}", "0")) << host.Screen();
  host.Keys({"-l", "echo code=$?\r"});
  EXPECT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "code=0"); }, screen)) << screen;
  EXPECT_EQ(host.Pane("#{mouse_standard_flag}#{mouse_sgr_flag}"), "00");
}

// The security tool's window comes up for Alt+F11 as terminals send it, for F11 alone, and for
// Escape and F11 in one write (Alt as rxvt sends it); "Cerrar" puts it away.
TEST(HostInTerminal, AltF11AndItsFallbacksShowTheSecurityTool) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case { const char* name; std::vector<std::string> keys; };
  const Case cases[] = {{"alt-f11", {"M-F11"}}, {"f11", {"F11"}}, {"escape-f11", {"-l", "\x1b\x1b[23~"}}};
  for (const Case& c : cases) {
    const TmuxHost host(std::string("tool-") + c.name, 100, 40);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << c.name << "\n" << screen;
    host.Keys(c.keys);
    ASSERT_TRUE(host.WaitForScreen(
        [](const std::string& s) { return Contains(s, "Herramienta de seguridad de Qxdrm:TreeApp") && Contains(s, "[Cerrar]"); },
        screen))
        << c.name << "\n" << screen;
    host.Keys({"Enter"});
    ASSERT_TRUE(host.WaitForScreen(
        [](const std::string& s) { return MenuShown(s) && !Contains(s, "Herramienta de seguridad"); }, screen))
        << c.name << "\n" << screen;
    host.Keys({"Escape"});
    EXPECT_EQ(host.WaitForExit(), 0) << c.name << "\n" << host.Screen();
  }
}

// The last line of a screen: the key bar.
std::string KeyBarOf(const std::string& screen) {
  std::string s = screen;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s.substr(s.rfind('\n') + 1);
}

// The key bar offers only what acts on the window on top. Over the security service's tool
// (Alt+F11's, or Alt+F12's after its question), the tool's own keys; over the menu it holds,
// which F6 brings up, only F6 back to the tool, the help and the way out: the held menu takes
// no Escape, Tab, Enter, search or Alt. Once the tool is closed the menu offers its keys again.
TEST(HostInTerminal, TheKeyBarOverAHeldMenuOffersOnlyWhatActs) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case { const char* name; std::vector<std::vector<std::string>> keys; const char* title; };
  const Case cases[] = {
      {"alt-f11", {{"M-F11"}}, "─ Herramienta de seguridad (KPZ71:O_TRAERTF) ─"},
      {"alt-f12", {{"M-F12"}, {"Left", "Enter"}}, "─ Seguridad de los controles (KPZ71:KPZ045) ─"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TmuxHost host(std::string("held-bar-") + c.name, 120, 40);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
    for (const auto& keys : c.keys) {
      host.Keys(keys);
      if (&keys != &c.keys.back()) {
        ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "[Sí] [Cancelar]"); }, screen))
            << screen;
      }
    }
    const std::string tool_bar = "Tab Control  Enter Pulsar  F1 Ayuda  Esc Cerrar  F10 Salir  F6 Ventana  Alt+C Cerrar";
    ASSERT_TRUE(host.WaitForScreen(
        [&](const std::string& s) { return Contains(s, c.title) && KeyBarOf(s).rfind(tool_bar, 0) == 0; }, screen))
        << screen;
    EXPECT_TRUE(Contains(screen, "retiene el menú hasta que se cierre")) << screen;
    host.Keys({"F6"});  // the held menu on top
    const std::string held_bar = "F6 Ventana  F1 Ayuda  F10 Salir";
    // Awaited whole: a capture amid the frame's writing may show the menu over the old bar.
    const auto bar_of = [](const std::string& s) {
      std::string bar = KeyBarOf(s);
      while (!bar.empty() && bar.back() == ' ') bar.pop_back();
      return bar;
    };
    EXPECT_TRUE(host.WaitForScreen(
        [&](const std::string& s) {
          return Contains(s, "─ Facturacion ─") && !Contains(s, c.title) && bar_of(s) == held_bar;
        },
        screen))
        << "the bar: " << bar_of(screen) << "\n" << screen;
    host.Keys({"F6"});  // the tool again; its Cerrar frees the menu
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return Contains(s, c.title); }, screen)) << screen;
    host.Keys({"Enter"});
    ASSERT_TRUE(host.WaitForScreen(
        [&](const std::string& s) {
          return MenuShown(s) && !Contains(s, c.title) && Contains(KeyBarOf(s), "Esc Cerrar");
        },
        screen))
        << screen;
    host.Keys({"Escape"});
    EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  }
}

// One Escape closes what is on top and nothing under it: the help, a question, a dropped list,
// a procedure's window. Each next step shows over the menu, which is still there. Closing the
// menu over a procedure's window leaves that window working, and the program ends with it.
TEST(HostInTerminal, OneEscapeClosesWhatIsOnTopAndTheProgramEndsWithItsLastWindow) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("escape-top", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  const auto menu_alone = [](const std::string& s) {
    return Contains(s, "─ Facturacion ─") && !Contains(s, "Ayuda: teclas") && !Contains(s, "Define Seguridad") &&
           !Contains(s, "Cerrar la lista") && !Contains(s, "(PUDR:LIQCNV) ─");
  };
  struct Step { const char* what; std::vector<std::string> keys; const char* shown; };
  const Step steps[] = {
      {"the help", {"F1"}, "Ayuda: teclas"},
      {"a question", {"F12"}, "Define Seguridad en Qxdrm"},
      {"a dropped list", {"Tab", "Tab", "Tab", "Tab", "F4"}, "Esc Cerrar la lista"},
      {"a procedure's window", {"/", "liqui", "Enter", "Enter"}, "─ Liquidación (PUDR:LIQCNV) ─"},
  };
  for (const Step& step : steps) {
    for (const std::string& key : step.keys) host.Keys({key});
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return Contains(s, step.shown); }, screen))
        << step.what << "\n" << screen;
    host.Keys({"Escape"});
    ASSERT_TRUE(host.WaitForScreen(menu_alone, screen)) << step.what << "\n" << screen;
  }
  // The procedure's window again, then the menu over it (F6), closed.
  host.Keys({"Enter"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "─ Liquidación (PUDR:LIQCNV) ─"); }, screen))
      << screen;
  host.Keys({"F6"});
  // The menu on top: its keys on the bar (a procedure's window has no search).
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "/ Buscar"); }, screen))
      << screen;
  host.Keys({"Escape"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) {
        return Contains(s, "─ Liquidación (PUDR:LIQCNV) ─") && !Contains(s, "Facturacion ─") &&
               Contains(s, "Menú cerrado; sigue abierta 1 ventana");
      },
      screen))
      << screen;
  EXPECT_TRUE(Contains(screen, "F10 Salir")) << screen;
  host.Keys({"Enter"});  // its "Cerrar": the last window
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  EXPECT_TRUE(Contains(host.Journal(), "QXRB:KILL")) << host.Journal();
}

// The help takes the keys of a pager: G and g to its end and its top, "/" and a text to the
// line that holds it, q to put it away; and it opens on a terminal too small for the window.
TEST(HostInTerminal, TheHelpTakesThePagerKeysAndOpensAtAnySize) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("help-pager", 100, 14);
  ASSERT_TRUE(host.Started());
  std::string screen;
  // The notice whole, to its last line: a capture amid its painting has its first lines only.
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "Terminal demasiado") && Contains(s, "F10 sale"); }, screen))
      << screen;
  EXPECT_TRUE(Contains(screen, "Esc cierra la ventana")) << screen;
  const std::string first_line = "pasa al control siguiente";
  const std::string last_line = "las opciones del módulo";
  host.Keys({"F1"});
  ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return Contains(s, "Ayuda: teclas") && Contains(s, first_line); },
                                 screen))
      << screen;
  struct Step { std::vector<std::string> keys; std::string shown; std::string gone; };
  const Step steps[] = {
      {{"G"}, last_line, first_line},
      {{"g"}, first_line, last_line},
      {{"Space"}, "Ayuda: teclas", first_line},  // a page on
      {{"b"}, first_line, ""},
      {{"/"}, "Buscar en la ayuda: _", ""},
      {{"-l", "ctrl+l"}, "Buscar en la ayuda: ctrl+l_", ""},
      {{"Enter"}, "vuelve a dibujar toda la pantalla", first_line},
  };
  for (const Step& step : steps) {
    host.Keys(step.keys);
    ASSERT_TRUE(host.WaitForScreen(
        [&](const std::string& s) { return Contains(s, step.shown) && (step.gone.empty() || !Contains(s, step.gone)); },
        screen))
        << step.keys.front() << "\n" << screen;
  }
  host.Keys({"q"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Terminal demasiado"); }, screen))
      << screen;
  host.Keys({"F10"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
}

// The line without the blanks that pad it to the screen's width.
std::string TrimmedEnd(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The text with every run of digits written as one '#', to compare counts that vary.
std::string DigitsAsHash(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') out += ch;
    else if (out.empty() || out.back() != '#') out += '#';
  }
  return out;
}

// The help's title and its keys are whole at every width, down to the window's smallest: what
// does not fit goes, or goes on to the next line, never cut in the middle of a word.
TEST(HostInTerminal, TheHelpCutsNoWordAtAnyWidth) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // `title_ends`: how the title ends, the lines it shows of how many, and at the widest the keys
  // that scroll them too; every run of digits written as one #.
  struct Case { int columns; const char* title_ends; };
  const Case cases[] = {
      {120, " #-# de #, Arriba, Abajo, Espacio y b desplazan"},
      {100, " Ayuda: teclas (Esc, q, F# o ? la cierran; / busca)  #-# de #"},
      {55, " Ayuda: teclas (Esc la cierra)  #-# de #"},
      {40, " Ayuda: teclas  #-# de #"},
  };
  for (const Case& c : cases) {
    const TmuxHost host("help-width-" + std::to_string(c.columns), c.columns, 17);
    ASSERT_TRUE(host.Started());
    std::string screen;
    host.Keys({"F1"});
    // Awaited whole: a capture amid the frame's writing may hold part of the title.
    const auto whole = [&](const std::string& s) {
      const std::string shape = DigitsAsHash(TrimmedEnd(LineWith(s, "Ayuda: teclas")));
      return c.columns == 120 ? shape.ends_with(c.title_ends) : shape == c.title_ends;
    };
    EXPECT_TRUE(host.WaitForScreen(whole, screen))
        << c.columns << " columns: " << TrimmedEnd(LineWith(screen, "Ayuda: teclas"));
    // The longest keys of the table, found with the help's own search, are shown whole, on
    // as many lines as they need.
    host.Keys({"/"});
    host.Keys({"-l", "retroceso"});
    host.Keys({"Enter"});
    EXPECT_TRUE(host.WaitForScreen(
        [](const std::string& s) {
          const std::string line = TrimmedEnd(LineWith(s, "Retroceso"));
          return Contains(s, "Ctrl+U") && (line.ends_with("Supr,") || line.ends_with("Ctrl+U"));
        },
        screen))
        << c.columns << " columns\n" << screen;
    host.Keys({"F10"});
    EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  }
}

// Ctrl+L writes the whole screen again, though nothing in it changed: what the terminal
// shows may be wrong, whatever the program drew last.
TEST(HostInTerminal, CtrlLWritesTheWholeScreenAgain) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("redraw", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  const std::string output = ::testing::TempDir() + "qx-terminal-redraw-" + std::to_string(getpid());
  std::remove(output.c_str());
  host.PipeOutput(output);
  host.Keys({"C-l"});
  // The title and the tree's rows, which no frame since the first has written.
  std::string written;
  EXPECT_TRUE(host.WaitForOutput(
      output, [](const std::string& w) { return Contains(w, "Facturacion") && Contains(w, "Administracion"); },
      written))
      << "written after Ctrl+L: " << written.size() << " bytes";
  host.Keys({"F10"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  std::remove(output.c_str());
}

// Too small a terminal shows the size it needs and takes no key but Escape: nothing works on a
// window nobody sees. Grown, the window shows as the keys left it, and takes the new size.
TEST(HostInTerminal, ATerminalTooSmallTakesNoKeysUntilItGrows) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("small", 30, 10, "", "TERM=vt100 NO_COLOR=1 LANG=C");
  ASSERT_TRUE(host.Started());
  std::string screen;
  // The notice whole, to its last line: a capture amid its painting has its first line only.
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "Terminal demasiado") && Contains(s, "F10 sale"); }, screen))
      << screen;
  EXPECT_TRUE(Contains(screen, "30x10")) << screen;
  host.Keys({"Tab", "Down", "Enter", "F9"});
  // Read while the terminal is small; a busy machine could otherwise leave them to the new size.
  // Keys the program has read are taken, to the last, as the frame they came to was drawn:
  // too small, even when the resize is seen among them.
  ASSERT_TRUE(host.WaitForKeysRead());
  host.Resize(60, 40);
  // ASCII frames for a locale without UTF-8, as wide as the terminal has become.
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "+ Facturacion") && Contains(s, "+" + std::string(58, '-') + "+"); },
      screen))
      << screen;
  EXPECT_FALSE(Contains(screen, "2 men")) << "F9 opened no menu\n" << screen;
  EXPECT_FALSE(Contains(host.Journal(), "procedure=QXHNT")) << "Enter pressed no button";
  // Shorter than the window the runtime keeps, yet tall enough for its controls: the frame
  // closes above the status line, and nothing of the taller screen stays behind.
  host.Resize(70, 22);
  const std::string closed = "+" + std::string(68, '-') + "+\n";
  ASSERT_TRUE(host.WaitForScreen(
      [&](const std::string& s) { return Contains(s, closed + "Men") && Contains(s, "+ Facturacion"); },
      screen))
      << screen;
  // The redraw under way, its status line written: a capture from before it would match at
  // once, and one amid its painting differs until the rows below are written too.
  const std::string output = ::testing::TempDir() + "qx-terminal-small-" + std::to_string(getpid());
  std::remove(output.c_str());
  const std::size_t status_at = screen.find(closed) + closed.size();
  const std::string status_word = screen.substr(status_at, screen.find(' ', status_at) - status_at);
  host.PipeOutput(output);
  host.Keys({"C-l"});
  std::string written;
  ASSERT_TRUE(host.WaitForOutput(output, [&](const std::string& w) { return Contains(w, status_word); }, written))
      << "written after Ctrl+L: " << written.size() << " bytes, not '" << status_word << "'";
  std::remove(output.c_str());
  std::string redrawn;
  EXPECT_TRUE(host.WaitForScreen([&](const std::string& s) { return s == screen; }, redrawn))
      << "the screen after the resize is the one drawn anew\n" << screen << "\nredrawn:\n" << redrawn;
  host.Keys({"Escape", "Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
}

// A question open while the terminal shrinks: once answered, the window has the new size.
// The drop-down list drops its 35 rows, and the focused [^] shows its tip.
TEST(HostInTerminal, AResizeUnderAQuestionLeavesTheRightLayoutAndTheDropListDrops) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("resize", 100, 45);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  host.Keys({"zzz", "Enter"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "not found"); }, screen)) << screen;
  // The frame's top edge: as wide as the terminal, its corner in the last column.
  const auto top_edge_cells = [](const std::string& s) {
    const std::string top = s.substr(0, s.find('\n'));
    if (top.size() < 3 || top.compare(top.size() - 3, 3, "┐") != 0) return 0;
    return static_cast<int>(std::count_if(top.begin(), top.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  host.Resize(70, 30);
  // Drawn anew for the new size, the question still open: its box centred in the narrower
  // terminal, close beside the tree's rows, where the wider screen had it further right.
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "+ Facturacion │ 'zzz' not found."); }, screen))
      << screen;
  host.Keys({"Escape"});  // No: the search ends
  ASSERT_TRUE(host.WaitForScreen(
      [&](const std::string& s) { return !Contains(s, "not found") && top_edge_cells(s) == 70; }, screen))
      << screen;

  host.Resize(100, 45);
  // The click meets the window at this size, not the one before.
  ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return top_edge_cells(s) == 100; }, screen))
      << screen;
  host.Keys({"-l", Click(30, 4)});  // on the drop-down list, beside the search entry
  // The dropped rows' frame, under the list: its top edge on the row below.
  const std::string dropped_top = "│ │    ┌─";
  const std::string dropped_bottom = "│      └─";
  // Both edges: a capture taken while the rows are being drawn has the top one only.
  ASSERT_TRUE(host.WaitForScreen(
      [&](const std::string& s) {
        const std::size_t top = s.find(dropped_top);
        return top != std::string::npos && s.find(dropped_bottom, top) != std::string::npos;
      },
      screen))
      << screen;
  const std::size_t first = screen.find('\n', screen.find(dropped_top)) + 1;
  const std::size_t after = screen.find(dropped_bottom, first);
  EXPECT_EQ(std::count(screen.begin() + static_cast<std::ptrdiff_t>(first), screen.begin() + static_cast<std::ptrdiff_t>(after), '\n'), 35)
      << screen;
  host.Keys({"Escape"});  // puts it away (sent alone: Escape and Tab at once are Alt+Tab)
  ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return !Contains(s, dropped_top); }, screen))
      << screen;
  host.Keys({"Tab", "Tab"});  // Expandir Todo, then [^]
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Ocultar el menú"); }, screen))
      << screen;
  host.Keys({"Escape", "Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
}

// The cells of the screen's line that starts with `first` and ends with `last`, 0 for none.
int EdgeCells(const std::string& screen, const std::string& first, const std::string& last) {
  std::size_t from = 0;
  while (from < screen.size()) {
    const std::size_t end = std::min(screen.find('\n', from), screen.size());
    const std::string line = screen.substr(from, end - from);
    from = end + 1;
    if (line.rfind(first, 0) != 0 || line.size() < last.size() ||
        line.compare(line.size() - last.size(), last.size(), last) != 0) {
      continue;
    }
    return static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }
  return 0;
}

// A resize while a question is open lays the menu out at the new size at once, both edges of
// its frame in the terminal's last column; answered, the menu keeps that size.
TEST(HostInTerminal, AResizeUnderAQuestionDrawsTheMenuAtTheNewSizeAtOnce) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case { const char* name; int columns, rows, to_columns, to_rows; };
  const Case cases[] = {
      {"narrower and shorter", 100, 45, 70, 30},
      {"wider and taller", 70, 30, 100, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TmuxHost host("resize-asked", c.columns, c.rows);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
    host.Keys({"zzz", "Enter"});
    ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "not found"); }, screen)) << screen;
    host.Resize(c.to_columns, c.to_rows);
    const auto laid_out = [&](const std::string& s) {
      return EdgeCells(s, "┌", "┐") == c.to_columns && EdgeCells(s, "└", "┘") == c.to_columns;
    };
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return Contains(s, "not found") && laid_out(s); },
                                   screen))
        << screen;
    // The frame's bottom edge on the last row the window has, above the status line.
    const std::size_t bottom = screen.find("\n└");
    ASSERT_NE(bottom, std::string::npos) << screen;
    EXPECT_EQ(static_cast<int>(std::count(screen.begin(), screen.begin() + static_cast<std::ptrdiff_t>(bottom) + 1, '\n')),
              c.to_rows - 3)
        << screen;
    host.Keys({"Escape"});  // No: the search ends
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return !Contains(s, "not found") && laid_out(s); },
                                   screen))
        << screen;
    host.Keys({"Escape"});
    EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  }
}

// A question open while the terminal shrinks too small for its window: the notice hides it
// and it takes no answer; grown again, the window shows at the terminal's width, the question
// still waiting. An Enter under the notice answered Yes, unseen: the search began again and
// asked again, over a window left at the smallest size.
TEST(HostInTerminal, AQuestionHiddenByTheTooSmallNoticeTakesNoAnswer) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("hidden-question", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  host.Keys({"zzz", "Enter"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "not found"); }, screen)) << screen;
  host.Resize(80, 10);
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "para ver la pregunta"); }, screen))
      << screen;
  host.Keys({"Enter"});
  host.Resize(100, 40);
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "not found") && Contains(s, "─Exactamente┐"); }, screen))
      << screen;
  host.Keys({"Right", "Enter"});  // No
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return MenuShown(s) && !Contains(s, "not found"); }, screen))
      << screen;
  host.Keys({"Escape", "Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  const std::string journal = host.Journal();
  const std::size_t asked = journal.find("caption=\"Search results\"");
  ASSERT_NE(asked, std::string::npos) << journal;
  EXPECT_EQ(journal.find("caption=\"Search results\"", asked + 1), std::string::npos) << "asked once\n" << journal;
  EXPECT_TRUE(Contains(journal, "answer=4")) << journal;
}

TEST(HostInTerminal, SigtermEndsItWithTheTerminalRestored) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("sigterm", 80, 30);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  ASSERT_EQ(host.Pane("#{alternate_on}"), "1") << "the menu draws on the alternate screen";
  host.Keys({"/", "abc"});  // the cursor shows in the entry
  ASSERT_TRUE(host.Signal(SIGTERM));
  EXPECT_NE(host.WaitForExit(), -1) << host.Screen();
  EXPECT_EQ(host.Pane("#{alternate_on}"), "0") << "back on the shell's screen";
  EXPECT_EQ(host.Pane("#{cursor_flag}"), "1") << "the cursor shows again";
  EXPECT_FALSE(Contains(host.Screen(), "Facturacion")) << host.Screen();
  EXPECT_TRUE(Contains(host.Journal(), "GH71:KILL")) << host.Journal();
}

TEST(HostInTerminal, AnUnknownTerminalEndsWithTwoBeforeAnythingLoads) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string terms[] = {"TERM=xyzzy", "TERM=dumb", "TERM="};
  for (const std::string& term : terms) {
    // A server of its own each: a name used again races with the server going away.
    const TmuxHost host("term" + std::to_string(term.size()), 80, 30, "2>&1", term);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "qxdrm-host:"); }, screen))
        << term << "\n" << screen;
    EXPECT_TRUE(Contains(screen, "TERM")) << screen;
    EXPECT_EQ(host.WaitForExit(), 2) << term;
    EXPECT_FALSE(Contains(host.Journal(), "INIT")) << "nothing was loaded\n" << host.Journal();
  }
}

// Keys the help takes while the menu thread is still publishing what the keys before them did:
// the help's frame must not outlive the snapshots it shows (under ASan a use after free ends
// the program at once; elsewhere it may abort with the terminal left raw).
TEST(HostInTerminal, TheHelpTakesKeysWhileTheMenuPublishes) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("help-race", 100, 50);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  // The tree takes the arrows: its key bar offers the branch keys.
  for (int tab = 0; tab < 8 && !Contains(LineWith(host.Screen(), "Tab Control"), "Rama"); ++tab) {
    host.Keys({"Tab"});
    ASSERT_TRUE(host.WaitForKeysRead());
    host.WaitForScreen([](const std::string& s) { return Contains(s, "Tab Control"); }, screen);
  }
  ASSERT_TRUE(Contains(LineWith(host.Screen(), "Tab Control"), "Rama")) << host.Screen();
  std::vector<std::string> burst;
  for (int i = 0; i < 60; ++i) burst.insert(burst.end(), {"Down", "Down", "Up"});
  burst.push_back("?");
  for (int i = 0; i < 60; ++i) burst.insert(burst.end(), {"Down", "Up"});
  burst.push_back("?");  // puts it away again
  for (int round = 0; round < 10; ++round) {
    host.Keys(burst);
    ASSERT_TRUE(host.WaitForKeysRead()) << "round " << round << " (has the program ended?)\n" << host.Screen();
  }
  host.Keys({"?"});
  const auto help_shown = [](const std::string& s) { return Contains(s, "Ayuda: teclas"); };
  ASSERT_TRUE(host.WaitForScreen(help_shown, screen)) << screen;
  host.Keys({"Escape"});
  ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return !help_shown(s) && MenuShown(s); }, screen))
      << screen;
  host.Keys({"Escape", "Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  EXPECT_TRUE(Contains(host.Journal(), "GH71:KILL")) << host.Journal();
}

TEST(HostCommandLine, StandardInputThatIsNoTerminalEndsWithTwoAtOnce) {
  const Outcome outcome = RunProgram({QXDRM_HOST});  // standard input from /dev/null
  EXPECT_EQ(outcome.exit_code, 2) << outcome.output;
  EXPECT_TRUE(Contains(outcome.output, "standard input is not a terminal")) << outcome.output;
  EXPECT_FALSE(Contains(outcome.output, "\x1b[")) << "the terminal was not started";
}

TEST(HostInTerminal, AHiddenMenuComesBackOnF5) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("hide", 80, 50);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;

  // From the first control, six Tabs reach the button that hides the menu.
  host.Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "Menú oculto") && !Contains(s, "Facturacion"); },
      screen))
      << screen;
  // No window takes Tab, Enter or Escape now: the bar offers what works.
  EXPECT_TRUE(Contains(screen, "\nF5 Mostrar menú  F1 Ayuda  F10 Salir") && !Contains(screen, "Tab Control")) << screen;
  // F5, and F7's user event with its trigger, show it again; [^] keeps the focus and hides it
  // once more. The journal has the host's post before what the menu did with it.
  struct Show { const char* key; const char* posted; };
  const Show shows[] = {{"F5", "host post event=99999 window=1"},
                        {"F7", "host post event=400h trigger=1 window=1"},
                        {"F5", "host post event=99999 window=1"}};
  std::size_t from = 0;
  for (const Show& show : shows) {
    if (from != 0) {
      host.Keys({"Enter"});
      ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Menú oculto"); }, screen))
          << show.key << "\n" << screen;
    }
    host.Keys({show.key});
    ASSERT_TRUE(host.WaitForScreen(
        [](const std::string& s) { return MenuShown(s) && !Contains(s, "Menú oculto"); }, screen))
        << show.key << "\n" << screen;
    const std::string journal = host.Journal();
    const std::size_t hidden = journal.find("property control=0 7C65h=1", from);
    ASSERT_NE(hidden, std::string::npos) << journal;
    const std::size_t posted = journal.find(show.posted, hidden);
    const std::size_t shown = journal.find("property control=0 7C65h=0", hidden);
    ASSERT_NE(posted, std::string::npos) << show.key << "\n" << journal.substr(hidden);
    ASSERT_NE(shown, std::string::npos) << show.key << "\n" << journal.substr(hidden);
    EXPECT_LT(posted, shown) << show.key << ": the menu shown before the host's post\n" << journal.substr(hidden);
    from = shown + 1;
  }

  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  EXPECT_TRUE(Contains(host.Journal(), "notify thread=1 code=2")) << host.Journal();
}

// F7 and F8 in one go to the hidden menu: the first event is handled with its own trigger, so
// the menu shows itself, and the second, without it, leaves it shown.
TEST(HostInTerminal, F7ThenF8AtOnceShowTheHiddenMenu) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("f7f8", 80, 50);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  host.Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Menú oculto"); }, screen))
      << screen;
  host.Keys({"F7", "F8"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return MenuShown(s) && !Contains(s, "Menú oculto"); }, screen))
      << screen << host.Journal().substr(host.Journal().find("notify thread=1 code=2"));
  // Both were posted, the second after the first had shown the menu.
  ASSERT_TRUE(host.WaitForScreen(
      [&](const std::string&) { return Contains(host.Journal(), "host post event=400h trigger=0"); }, screen))
      << host.Journal();
  const std::string journal = host.Journal();
  EXPECT_LT(journal.find("property control=0 7C97h=1"), journal.find("host post event=400h trigger=0"))
      << journal.substr(journal.find("notify thread=1 code=2"));
  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
}

// "Generar Ayuda sobre..." runs on the menu's thread and holds the menu until it is closed:
// F6 does not bring up the held menu, where keys would wait to act once the help is closed
// (Enter there ran the help again the moment it was closed).
TEST(HostInTerminal, TheHelpWindowHoldsTheMenuAndF6BringsTheMenuUpHeld) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("held", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  host.Keys({"/"});
  host.Keys({"generar"});
  host.Keys({"Enter"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Generar Ayuda sobre..."); }, screen))
      << screen;
  host.Keys({"Enter"});
  const auto help_shown = [](const std::string& s) { return Contains(s, "Entradas recibidas: 38"); };
  ASSERT_TRUE(host.WaitForScreen(help_shown, screen)) << screen;
  // F6 brings up the menu, held by the help and covering it; F6 again, the help.
  host.Keys({"F6"});
  ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return !help_shown(s) && Contains(s, "─ Facturacion ─"); },
                                 screen))
      << screen;
  // The held menu's key bar offers no key it would refuse, only the way back to what holds it
  // (awaited: a capture amid the frame's writing may show the menu over the old bar).
  const auto held_bar = [](const std::string& s) {
    const std::string bar = LineWith(s, "F10 Salir");
    return Contains(bar, "F6 Ventana") && !Contains(bar, "Tab") && !Contains(bar, "Enter") &&
           !Contains(bar, "Esc") && !Contains(bar, "/ Buscar") && !Contains(bar, "Alt+");
  };
  EXPECT_TRUE(host.WaitForScreen(held_bar, screen)) << "the held menu's bar: " << LineWith(screen, "F10 Salir");
  host.Keys({"F6"});
  ASSERT_TRUE(host.WaitForScreen(help_shown, screen)) << screen;
  host.Keys({"Enter"});  // "Cerrar"
  ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return !help_shown(s) && Contains(s, "─ Facturacion ─"); },
                                 screen))
      << screen;
  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  const std::string journal = host.Journal();
  const std::size_t called = journal.find("DYV:GENAYUDA called");
  ASSERT_NE(called, std::string::npos) << journal;
  EXPECT_EQ(journal.find("DYV:GENAYUDA called", called + 1), std::string::npos) << "the help ran once\n" << journal;
}

// The hide-tree flag on: the procedure's own window shows while the menu is hidden, and
// closing it brings the menu back by itself; F9 opens a second menu, which the help lists
// with the host's keys; F10 closes every window and ends with KILL.
TEST(HostInTerminal, AProcedureWindowThenTheMenuBackThenTwoMenusThenF10) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("procedure", 100, 50,
                      std::string("--profile ") + QXDRM_EXAMPLES + "/profiles/hide-tree.toml");
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  host.Keys({"/"});
  host.Keys({"liqui"});
  host.Keys({"Enter"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Liquidación"); },
                                 screen))
      << screen;
  host.Keys({"Enter"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) {
        return Contains(s, "─ Liquidación (PUDR:LIQCNV) ─") && Contains(s, "Hilo: ") &&
               Contains(s, "Menú oculto hasta que termine Liquidación (PUDR:LIQCNV); F5 lo muestra");
      },
      screen))
      << screen;
  host.Keys({"Enter"});  // "Cerrar" has the focus
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "─ Facturacion ─") && !Contains(s, "(PUDR:LIQCNV) ─"); },
      screen))
      << screen;
  host.Keys({"F9"});
  // Two menus look alike but for the numbers in their frames.
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return Contains(s, "2 menús") && Contains(s, "─ 2. Facturacion ─"); }, screen))
      << screen;
  // The help lists the host's keys with the terminal's, and both menus.
  host.Keys({"F1"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Ayuda: teclas"); }, screen))
      << screen;
  host.Keys({"End"});  // the help is taller than the terminal: its last lines
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) {
        return Contains(s, "abre otro menú de Facturación") && Contains(s, "cierra todas las ventanas") &&
               Contains(s, "2. Facturacion, hilo ");
      },
      screen))
      << screen;
  host.Keys({"Escape"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "─ 2. Facturacion ─"); }, screen))
      << screen;
  host.Keys({"F10"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  const std::string journal = host.Journal();
  EXPECT_TRUE(Contains(journal, "host post event=99999")) << journal;
  EXPECT_TRUE(Contains(journal, "QXRB:KILL")) << journal;
}

// A profile that asks for the password: what is typed is not shown, reaches the
// administration program and never the journal; Ctrl+C at the question leaves the terminal
// echoing again.
TEST(HostInTerminal, TheAskedPasswordIsNotShownAndCtrlCAtTheQuestionKeepsTheEcho) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = ::testing::TempDir() + "qxdrm-host-ask-" + std::to_string(getpid());
  const std::string profile = dir + ".toml", record = dir + ".record", log = dir + ".log";
  std::ofstream(profile) << "[user]\nask_password = true\n";
  const std::string options = "--profile " + profile + " --program-log " + log;
  const auto asked = [](const std::string& s) { return Contains(s, "Contraseña:"); };
  {
    const TmuxHost host("ask", 100, 50, options, "QX_RVJEL_RECORD=" + record);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen(asked, screen)) << screen;
    host.Keys({"secreto"});
    host.Keys({"Enter"});
    ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
    // The menu is drawn after whatever the question showed of the typing: the question's
    // screen, kept aside, is whole by now.
    const std::string question = host.NormalScreen();
    EXPECT_TRUE(Contains(question, "Contraseña:")) << question;
    EXPECT_FALSE(Contains(question, "secreto")) << question;
    host.Keys({"/"});
    host.Keys({"Modulo de Admin"});
    host.Keys({"Enter"});
    ASSERT_TRUE(host.WaitForScreen(
        [](const std::string& s) { return Contains(s, "Modulo de Administracion"); }, screen))
        << screen;
    host.Keys({"Enter"});
    ASSERT_TRUE(host.WaitForScreen(
        [](const std::string& s) { return Contains(s, "RvJEL.exe terminó con 0"); }, screen))
        << screen;
    host.Keys({"F10"});
    EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
    EXPECT_TRUE(Contains(ReadFile(record), "password=given")) << ReadFile(record);
    EXPECT_FALSE(Contains(host.Journal(), "secreto"));
    EXPECT_FALSE(Contains(ReadFile(log), "secreto"));
  }
  {
    const TmuxHost host("ask-interrupted", 100, 50, options);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen(asked, screen)) << screen;
    host.Keys({"C-c"});
    EXPECT_EQ(host.WaitForExit(), 130) << host.Screen();
    // The shell waits in "sleep" now: with echo on, the terminal itself shows what is typed.
    host.Keys({"echoed"});
    EXPECT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "echoed"); },
                                   screen))
        << screen;
  }
  for (const std::string& file : {profile, record, log}) std::remove(file.c_str());
}

TEST(HostInTerminal, AnswersTheMenusMessageBoxInADialog) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("message", 80, 50);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;

  // Alt+F12 asks whether to define the menu's security, Yes or Cancel.
  host.Keys({"M-F12"});
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) {
        return Contains(s, "Define Seguridad en Qxdrm") && Contains(s, "[Sí] [Cancelar]");
      },
      screen))
      << screen;
  host.Keys({"Escape"});  // Cancel: the box goes, the menu stays
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) { return MenuShown(s) && !Contains(s, "Define Seguridad"); }, screen))
      << screen;
  // Yes: the service's definition tool names the five controls it covers, the last one whole.
  host.Keys({"M-F12"});
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Define Seguridad en Qxdrm"); }, screen))
      << screen;
  host.Keys({"Left", "Enter"});
  // The tool's window whole, the question gone: a capture amid the painting holds the tool's
  // first rows over the question still drawn.
  ASSERT_TRUE(host.WaitForScreen(
      [](const std::string& s) {
        return Contains(s, "Controles: 5") && Contains(s, "Campos: ") && !Contains(s, "Define Seguridad");
      },
      screen))
      << screen;
  EXPECT_TRUE(Contains(screen, "?Button4,?Button8 ")) << screen;
  host.Keys({"Enter"});  // its "Cerrar"
  ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return MenuShown(s) && !Contains(s, "Controles:"); }, screen))
      << screen;

  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  EXPECT_TRUE(Contains(host.Journal(), "buttons=66 default=64 style=2 answer=64")) << host.Journal();
}

TEST(HostInTerminal, EndsWithOneWhenTheUserMayNotRunTheMenu) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string policy = ::testing::TempDir() + "qxdrm-host-test-deny-" +
                             std::to_string(getpid()) + ".txt";
  std::ofstream(policy) << "deny Qxdrm:TreeApp\n";
  const TmuxHost host("denied", 80, 50, "--policy " + policy);
  ASSERT_TRUE(host.Started());
  EXPECT_EQ(host.WaitForExit(), 1) << host.Screen();
  EXPECT_TRUE(Contains(host.Journal(), "key=Qxdrm:TreeApp -> deny")) << host.Journal();
  std::remove(policy.c_str());
}

TEST(HostCommandLine, BadOptionsAndFilesEndWithTwoBeforeAnythingStarts) {
  // Named per process: another build's run of this test may be writing its own at once.
  const std::string dir = ::testing::TempDir() + "qxdrm-host-test-" + std::to_string(getpid()) + "-";
  const std::string policy = dir + "policy.txt";
  std::ofstream(policy) << "default allow\nperhaps KEY\n";
  const std::string hidden = dir + "hidden.txt";
  std::ofstream(hidden) << "default allow\ndeny RVJEL" << '\0' << "\n";
  const std::string overlong = dir + "overlong.txt";
  std::ofstream(overlong) << "MCH:X=" << std::string(1 << 20, '1') << "\x1b[2J\n";
  const std::string journal = dir + "unused.journal";
  std::remove(journal.c_str());
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--user"}, "--user: 1 required NAME missing"},
      {{"--user", "a,b"}, "the name 'a,b' has a comma or a space"},
      {{"--journal", journal, "--policy", dir + "no-such-policy.txt"}, "no-such-policy.txt"},
      {{"--journal", journal, "--policy", policy}, "perhaps"},
      {{"--journal", journal, "--variables", dir + "no-such-variables.txt"}, "no-such-variables.txt"},
      {{"--journal", dir + "no-such-folder/j.log"}, "no-such-folder/j.log"},
      {{"--journal", "/dev/full"}, "journal file '/dev/full' is a device, not a regular file"},
      {{"--journal", journal, "--policy", hidden}, hidden + ":2: a NUL character at column 11"},
      {{"--journal", journal, "--variables", overlong}, overlong + ":1: the line is 1048586 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command = {QXDRM_HOST};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const Outcome outcome = RunProgram(command);
    EXPECT_EQ(outcome.exit_code, 2) << c.arguments[0] << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, c.message)) << outcome.output;
    EXPECT_FALSE(Contains(outcome.output, "\x1b[")) << "the terminal was started";
    EXPECT_LT(outcome.output.size(), 1000u) << "the message repeats a whole value";
  }
  std::ifstream unused(journal);
  EXPECT_FALSE(unused.good()) << "a journal was opened although a file was bad";
  for (const std::string& file : {policy, hidden, overlong}) std::remove(file.c_str());
}

TEST(HostCommandLine, ListMenuStillPrintsTheListing) {
  const Outcome outcome = RunProgram({QXDRM_HOST, "--list-menu"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_TRUE(Contains(outcome.output, "003\t-1\tFACTURACION\tFacturacion\tRVDR\tFacturacion\n"))
      << outcome.output;
}

// One source for the keys: the README's table is what the program prints, and the program's
// help shows the same lines.
TEST(HostCommandLine, TheReadmesKeyTableIsTheProgramsOwn) {
  const Outcome keys = RunProgram({QXDRM_HOST, "--keys"});
  ASSERT_EQ(keys.exit_code, 0) << keys.output;
  EXPECT_TRUE(Contains(keys.output, "| F10 | cierra todas las ventanas y sale |")) << keys.output;
  const std::string readme = ReadFile(QXDRM_README);
  const std::string begin = "<!-- keys: qxdrm-host --keys -->\n";
  const std::size_t from = readme.find(begin);
  const std::size_t to = readme.find("<!-- /keys -->");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << "the README marks its table";
  EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), keys.output)
      << "the README's table is out of date: paste `qxdrm-host --keys` between its markers";
}

}  // namespace

namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The tree row the screen marks selected ("▸"), its text alone; "" for none.
std::string MarkedRow(const std::string& screen) {
  std::istringstream in(screen);
  bool in_tree = false;
  for (std::string line; std::getline(in, line);) {
    if (Contains(line, "[Definidos por Usuario]")) in_tree = true;
    const std::size_t mark = line.find("▸");
    if (!in_tree || mark == std::string::npos) continue;
    std::string row = line.substr(mark + std::string("▸").size());
    const std::size_t edge = row.find("│");
    if (edge != std::string::npos) row = row.substr(0, edge);
    for (const char* cut : {"▲", "▼"}) {
      if (const std::size_t at = row.find(cut); at != std::string::npos) row = row.substr(0, at);
    }
    const std::size_t first = row.find_first_not_of(" +-");
    const std::size_t last = row.find_last_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first, last - first + 1);
  }
  return "";
}

// Where `text` first shows on the screen below the menu's button: its line and the column of
// its first character, both counted from 1 as a mouse report counts them.
std::pair<int, int> CellOf(const std::string& screen, const std::string& text) {
  std::istringstream in(screen);
  bool in_tree = false;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (Contains(line, "[Definidos por Usuario]")) in_tree = true;
    const std::size_t at = line.find(text);
    if (!in_tree || at == std::string::npos) continue;
    int column = 1;
    for (std::size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return {line_number, column};
  }
  return {0, 0};
}

std::string Wheel(int button, int column, int row) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

}  // namespace

// The screen's line that marks rows out of view above the tree (its right edge's "▲"), -1
// when none does: the tree shows its first row.
int ScrolledMark(const std::string& screen) {
  const std::string mark = "▲ │";
  int line = 0;
  for (std::size_t from = 0; from < screen.size(); ++line) {
    const std::size_t end = std::min(screen.find('\n', from), screen.size());
    const std::string text = screen.substr(from, end - from);
    if (text.size() >= mark.size() && text.compare(text.size() - mark.size(), mark.size(), mark) == 0) return line;
    from = end + 1;
  }
  return -1;
}

// A tree scrolled by the wheel stays where it is while something else takes the focus: the
// search entry, the dropped list, a question over the menu.
TEST(HostInTerminal, APopupLeavesTheTreeWhereItWasScrolled) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> keys;  // each sent on its own
    const char* double_click;                    // then the tree's row double clicked, or ""
    const char* shown;                           // on the screen once the focus has moved
  };
  const Case cases[] = {
      {"the search entry", {{"/"}}, "", "Enter Buscar"},
      {"the dropped list", {{"-l", Click(30, 4)}}, "", "Cerrar la lista"},
      {"a question", {{"/"}, {"zzz"}, {"Enter"}}, "", "not found"},
      {"a procedure's window over the menu", {}, "Liquidación", "─ Liquidación (PUDR:LIQCNV) ─"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TmuxHost host("popup-scroll", 100, 30);
    ASSERT_TRUE(host.Started());
    std::string screen;
    ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
    host.Keys({"M-e"});  // Alt+E, "&Expandir Todo": more rows than the terminal shows
    ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "- Consultas"); }, screen)) << screen;
    const auto [row, column] = CellOf(screen, "Administracion");
    ASSERT_NE(row, 0) << screen;
    host.Keys({"-l", Wheel(65, column, row + 4)});
    // The frame whole, its scroll mark too: a capture amid its writing has the rows only.
    ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return !Contains(s, "+ Administracion") &&
                                                                     !Contains(s, "- Administracion") &&
                                                                     ScrolledMark(s) >= 0; },
                                   screen))
        << "the wheel scrolled the tree\n" << screen;
    const int scrolled = ScrolledMark(screen);
    ASSERT_GE(scrolled, 0) << screen;
    for (const std::vector<std::string>& key : c.keys) {
      host.Keys(key);
      ASSERT_TRUE(host.WaitForKeysRead());
    }
    if (*c.double_click != '\0') {
      const auto [at_row, at_column] = CellOf(screen, c.double_click);
      ASSERT_NE(at_row, 0) << screen;
      host.Keys({"-l", Click(at_column, at_row) + Click(at_column, at_row)});
    }
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return Contains(s, c.shown) && ScrolledMark(s) == scrolled; },
                                   screen))
        << "the tree was scrolled, its mark on line " << scrolled << "\n" << screen;
    host.Keys({"F10"});
    EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
  }
}

// After each of a person's steps (a search, branches closed and opened by key and by click, the
// wheel, a pick in the drop-down list), the row the terminal marks selected is the row Enter
// runs, as the journal shows.
TEST(HostInTerminal, TheRowShownSelectedIsTheRowEnterRuns) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const TmuxHost host("selected-runs", 100, 40);
  ASSERT_TRUE(host.Started());
  std::string screen;
  ASSERT_TRUE(host.WaitForScreen(MenuShown, screen)) << screen;
  enum class Do { kKeys, kClickSign, kWheelDown };
  struct Step {
    const char* what;
    Do what_to_do;
    std::vector<std::string> keys;  // kKeys: the keys; kClickSign: the row whose sign
    const char* marked;             // the row the terminal marks selected after it
    const char* runs;               // what Enter on it starts, "" for nothing (a branch)
  };
  const Step steps[] = {
      {"a search", Do::kKeys, {"/", "liqui", "Enter"}, "Liquidación", "PUDR:LIQCNV"},
      {"Left to the branch that holds it", Do::kKeys, {"Left"}, "Transacciones", ""},
      {"a click on the sign of the hit's root closes it over the selection", Do::kClickSign,
       {"- Facturacion"}, "Facturacion", ""},
      {"branches opened by key, down to an entry", Do::kKeys, {"Right", "Down", "Right", "Down"},
       "Cotizaciones", "QX1DR:BRWCNVZO"},
      {"a branch closed by key over the selection", Do::kKeys, {"Up", "-"}, "Transacciones", ""},
      {"a branch opened by a click on its sign, then down to an entry", Do::kClickSign,
       {"+ Transacciones"}, "Transacciones", ""},
      {"", Do::kKeys, {"Down", "Down"}, "Grabacion de Novedades", "QXDR:WNDNVNV"},
      {"every branch open, the tree scrolled by the wheel", Do::kWheelDown, {}, "Grabacion de Novedades",
       "QXDR:WNDNVNV"},
      {"a pick in the drop-down list", Do::kKeys, {"Tab", "Tab", "Tab", "L", "Enter"}, "Liquidación",
       "PUDR:LIQCNV"},
  };
  const std::string accepted = "window P1$WINDOW property control=0 7C86h=10";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    switch (step.what_to_do) {
      case Do::kKeys:
        for (const std::string& key : step.keys) {
          host.Keys({key});
          ASSERT_TRUE(host.WaitForKeysRead());
        }
        break;
      case Do::kClickSign: {
        screen = host.Screen();
        const auto [row, column] = CellOf(screen, step.keys.front());
        ASSERT_NE(row, 0) << step.keys.front() << "\n" << screen;
        host.Keys({"-l", Click(column, row)});
        break;
      }
      case Do::kWheelDown: {
        host.Keys({"M-e"});  // Alt+E, "&Expandir Todo"
        ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return Contains(s, "Terceros"); }, screen))
            << screen;
        const auto [row, column] = CellOf(screen, "Administracion");
        host.Keys({"-l", Wheel(65, column, row + 4)});
        ASSERT_TRUE(host.WaitForScreen([](const std::string& s) { return !Contains(s, "+ Administracion") &&
                                                                         !Contains(s, "- Administracion"); },
                                       screen))
            << "the wheel scrolled the tree\n" << screen;
        break;
      }
    }
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return MarkedRow(s) == step.marked; }, screen))
        << "marked: '" << MarkedRow(screen) << "'\n" << screen;
    const std::string before = host.Journal();
    host.Keys({"Enter"});
    ASSERT_TRUE(host.WaitForScreen([&](const std::string&) {
      return Occurrences(host.Journal(), accepted) > Occurrences(before, accepted);
    }, screen)) << "Enter accepted nothing\n" << screen;
    const std::string after = host.Journal();
    const std::size_t started = Occurrences(after, "thread start procedure=") - Occurrences(before, "thread start procedure=");
    if (*step.runs == '\0') {
      EXPECT_EQ(started, 0u) << "Enter on a branch started something:\n" << after.substr(before.size());
      continue;
    }
    EXPECT_EQ(started, 1u) << after.substr(before.size());
    EXPECT_TRUE(Contains(after.substr(before.size()), std::string("thread start procedure=") + step.runs))
        << after.substr(before.size());
    // Its window, titled by the entry, the procedure after it: its "Cerrar" has the keys,
    // Enter closes it, and the menu has them again.
    const std::string title = std::string("─ ") + step.marked + " (" + step.runs + ") ─";
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return Contains(s, title); }, screen)) << screen;
    host.Keys({"Enter"});
    ASSERT_TRUE(host.WaitForScreen([&](const std::string& s) { return !Contains(s, title); }, screen)) << screen;
  }
  host.Keys({"Escape"});
  EXPECT_EQ(host.WaitForExit(), 0) << host.Screen();
}
