#include "host_run.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <thread>

#include "gh71/globals.h"
#include "host_session.h"
#include "module_library.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"
#include "qx/siblings/kpz71.h"
#include "qx/siblings/qxrb.h"
#include "qx/terminal/terminal_presenter.h"
#include "qx/utf8.h"

namespace qxdrm::apps {
namespace {

constexpr std::string_view kApplication = "FAC";
constexpr std::string_view kGroup = "G1";
// The menu's thread: as much stack as a sanitizer's build of it needs.
constexpr std::uint32_t kMenuStack = 4 * 1024 * 1024;

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

// Signals reach only the terminal's thread, and only while it waits: every thread started
// later inherits the mask set here.
void RouteSignals() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

void Complain(const std::string& message) { std::fprintf(stderr, "qxdrm-host: %s\n", message.c_str()); }

void SetHostGlobals(const HostOptions& options) {
  const std::string user = qx::FromUtf8(options.user);
  gh71::EditKpz([&](gh71::KpzContext& kpz) {
    kpz.USUARIO = user;
    kpz.APLICACION = kApplication;
    kpz.GRUPO = kGroup;
    kpz.OCULTAARBOL.clear();
  });
  gh71::EditGlo([&](gh71::GloContext& glo) {
    glo.USUARIO = user;
    glo.GRUPO = std::string(kGroup);
  });
}

// Keeps the journal's file attached while it lives.
class JournalFile {
 public:
  explicit JournalFile(std::unique_ptr<qx::journal::FileSink> sink) : sink_(std::move(sink)) {
    if (sink_ != nullptr) qx::journal::Attach(*sink_);
  }
  ~JournalFile() {
    if (sink_ != nullptr) qx::journal::Detach(*sink_);
  }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

 private:
  std::unique_ptr<qx::journal::FileSink> sink_;
};

}  // namespace

int RunHost(const HostOptions& options) {
  std::string error;
  if (options.policy && !qx::siblings::kpz71::LoadPolicy(*options.policy, error)) {
    Complain("--policy: " + error);
    return kExitBadInput;
  }
  if (options.variables && !qx::siblings::qxrb::LoadVariables(*options.variables, error)) {
    Complain("--variables: " + error);
    return kExitBadInput;
  }
  std::unique_ptr<qx::journal::FileSink> sink;
  if (options.journal) {
    sink = qx::journal::FileSink::Open(*options.journal, error);
    if (sink == nullptr) {
      Complain("--journal: " + error);
      return kExitBadInput;
    }
  }
  const JournalFile journal(std::move(sink));

  RouteSignals();
  SetHostGlobals(options);
  // The programs installed with the host (RvJEL.exe among them) are looked for first.
  qx::runtime::SetProgramFolder(ModuleLibrary::ProgramFolder());
  std::optional<ModuleLibrary> module = ModuleLibrary::Open(error);
  if (!module) {
    Complain(error);
    return kExitFailed;
  }
  module->init(nullptr, nullptr);

  bool menu_started = false;
  bool menu_ran = false;
  {
    qx::terminal::TerminalPresenter presenter;
    const std::int32_t menu_thread = qx::runtime::Start(module->tree_app, kMenuStack);
    if (menu_thread == 0) {
      Complain("the menu's thread could not be started");
    } else {
      menu_started = true;
      HostSession session(presenter, menu_thread, interrupted);
      // Waits for the menu's thread, and any it started, without holding up the terminal.
      std::thread joiner([&session] {
        qx::runtime::JoinStartedThreads();
        session.ThreadsEnded();
      });
      presenter.Run(session);
      // Interrupted, or the terminal went away: the menu is asked to close, hidden or not.
      if (session.MenuOpen()) {
        qx::runtime::PostEvent(session.MenuWindow(), qx::runtime::event::kCloseWindow);
      }
      joiner.join();
      menu_ran = session.MenuWindow() != 0;
    }
  }
  module->kill();
  qx::runtime::JoinStartedThreads();
  module.reset();
  if (!menu_started) return kExitFailed;
  if (!menu_ran) {
    Complain("the menu did not open (is user '" + options.user + "' allowed to run it?)");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qxdrm::apps
