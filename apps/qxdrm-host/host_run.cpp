#include "host_run.h"

#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "host_core.h"
#include "host_session.h"
#include "qx/echo.h"
#include "qx/utf8.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "qx/runtime/threads.h"
#include "qx/siblings/procedure_windows.h"
#include "qx/terminal/screen.h"
#include "qx/terminal/terminal_presenter.h"
#include "reporting_presenter.h"

namespace qxdrm::apps {

volatile std::sig_atomic_t interrupted = 0;

namespace {


extern "C" void OnInterrupt(int signal_number) { interrupted = signal_number; }

// The log the output of the menu's programs goes to: the option's file, or programs.log in
// the user's state folder ($XDG_STATE_HOME, else ~/.local/state), under qxdrm/. The file is
// opened (created 0600) once here so that a wrong one is refused before anything starts. ""
// (output dropped) when there is no state folder to be had.
std::optional<std::string> ProgramLog(const HostOptions& options, std::string& error) {
  std::string path;
  if (options.program_log) {
    path = *options.program_log;
  } else {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (state != nullptr && *state == '/') {
      folder = state;
    } else if (home != nullptr && *home == '/') {
      folder = std::string(home) + "/.local/state";
    } else {
      return std::string();
    }
    // Each level in turn, as mkdir -p would; an existing one is fine.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
      if (at == folder.size() || folder[at] == '/') mkdir(folder.substr(0, at).c_str(), 0700);
    }
    folder += "/qxdrm";
    mkdir(folder.c_str(), 0700);
    path = folder + "/programs.log";
  }
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open '" + qx::Echo(path) + "' for appending: " + std::strerror(errno);
    return std::nullopt;
  }
  close(fd);
  return path;
}

// Signals reach only the thread that waits for them (the terminal's, or the script's), and
// only while it waits: every thread started later inherits the mask set here.
void RouteSignals() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  // A journal whose reader has gone fails its writes, told once at exit, instead of ending the
  // host without KILL. Programs the menu runs get every signal back at its default.
  signal(SIGPIPE, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

// Why the terminal cannot show the menu, or "" when it can.
std::string TerminalFault() {
  if (isatty(STDIN_FILENO) == 0) return "standard input is not a terminal (use --script to run without one)";
  return qx::terminal::TerminalProblem().value_or("");
}

}  // namespace

void Complain(const std::string& message) {
  std::fprintf(stderr, "qxdrm-host: %s\n", message.c_str());
}

std::unique_ptr<HostLifetime> HostLifetime::Start(const HostOptions& options,
                                                  const HostConfig& config, int& exit_code,
                                                  const std::function<std::string()>& check) {
  std::string error;
  const std::optional<std::string> password = ResolvePassword(config, error);
  if (!password) {
    Complain(error);
    exit_code = kExitBadInput;
    return nullptr;
  }
  const std::optional<std::string> program_log = ProgramLog(options, error);
  if (!program_log) {
    Complain("--program-log: " + error);
    exit_code = kExitBadInput;
    return nullptr;
  }
  // From here on a signal is held until a wait of ours takes it.
  RouteSignals();
  std::unique_ptr<JournalFile> journal = JournalFile::Open(options.journal, error);
  if (journal == nullptr) {
    Complain("--journal: " + error);
    exit_code = kExitBadInput;
    return nullptr;
  }
  if (check) {
    if (const std::string fault = check(); !fault.empty()) {
      Complain(fault);
      exit_code = kExitBadInput;
      return nullptr;
    }
  }
  std::unique_ptr<HostLifetime> lifetime(new HostLifetime);
  lifetime->journal_ = std::move(journal);
  ApplyConfig(config, *password);
  // The programs installed with the host (RvJEL.exe among them) are looked for first.
  qx::runtime::SetProgramFolder(ModuleLibrary::ProgramFolder());
  qx::runtime::SetProgramLog(*program_log);
  qx::siblings::SetProcedureWindows(true);
  // A signal that came before this point ends the run before anything is loaded.
  sigset_t pending;
  sigpending(&pending);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigismember(&pending, s) == 1) {
      exit_code = ExitForSignal(s);
      return nullptr;
    }
  }
  std::optional<ModuleLibrary> module = ModuleLibrary::Open(error);
  if (!module) {
    Complain(error);
    exit_code = kExitFailed;
    return nullptr;
  }
  lifetime->module_.emplace(std::move(*module));
  lifetime->module_->init(nullptr, nullptr);
  return lifetime;
}

bool HostLifetime::JoinWithin(int seconds) {
  struct Waiting {
    std::mutex mutex;
    std::condition_variable done;
    bool joined = false;
  };
  // Shared with the joiner, which may outlive this call when a thread never ends.
  auto waiting = std::make_shared<Waiting>();
  std::thread([waiting] {
    qx::runtime::JoinStartedThreads();
    std::lock_guard lock(waiting->mutex);
    waiting->joined = true;
    waiting->done.notify_all();
  }).detach();
  std::unique_lock lock(waiting->mutex);
  return waiting->done.wait_for(lock, std::chrono::seconds(seconds),
                                [&] { return waiting->joined; });
}

void HostLifetime::Finish() {
  if (finished_) return;
  finished_ = true;
  constexpr int kJoinSeconds = 10;
  if (!JoinWithin(kJoinSeconds)) {
    Complain("some threads did not end within " + std::to_string(kJoinSeconds) +
             " seconds; ending without unloading the module");
    std::fflush(nullptr);
    std::_Exit(kExitFailed);
  }
  module_->kill();
  if (!JoinWithin(kJoinSeconds)) {
    Complain("threads started by KILL did not end; ending without unloading the module");
    std::fflush(nullptr);
    std::_Exit(kExitFailed);
  }
}

HostLifetime::~HostLifetime() {
  if (module_ && !finished_) Finish();
  module_.reset();
  journal_.reset();
}

bool CloseAndJoin(HostCore& core) {
  // Again each second: a procedure started meanwhile may open a window of its own.
  for (int second = 0; second < 10; ++second) {
    core.CloseEverything();
    if (HostLifetime::JoinWithin(1)) return true;
  }
  return false;
}

int RunHost(const HostOptions& options, const HostConfig& config) {
  int exit_code = kExitOk;
  std::unique_ptr<HostLifetime> lifetime =
      HostLifetime::Start(options, config, exit_code, TerminalFault);
  if (lifetime == nullptr) return exit_code;

  bool opened = false;
  bool terminal_gone = false;
  {
    qx::terminal::TerminalSettings settings = qx::terminal::TerminalSettings::FromEnvironment();
    if (options.no_colour) settings.colour = false;
    if (options.ascii) settings.ascii = true;
    if (options.no_mouse) settings.mouse = false;
    qx::terminal::TerminalPresenter terminal(settings);
    HostCore core(lifetime->Module().tree_app, [&terminal] { terminal.Wake(); });
    ReportingPresenter presenter(terminal, core);
    if (core.OpenMenu() == 0) {
      Complain("the menu's thread could not be started");
      return kExitFailed;
    }
    HostSession session(terminal, core, interrupted);
    terminal.Run(session);
    // Run returns before the session is finished only when the terminal has gone away.
    terminal_gone = !session.Finished();
    // Interrupted, or the terminal went away, or the last menu closed: every window is asked
    // to close, hidden or not, and message boxes get their default answer.
    opened = core.AnyMenuOpened();
    if (!CloseAndJoin(core)) Complain("some windows did not close within 10 seconds");
  }
  lifetime->Finish();
  if (interrupted != 0) return ExitForSignal(interrupted);
  if (terminal_gone) return ExitForSignal(SIGHUP);
  if (!opened) {
    Complain("the menu did not open (is user '" + qx::Echo(qx::ToUtf8(config.user)) +
             "' allowed to run it?)");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qxdrm::apps
