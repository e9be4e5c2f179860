#include "host_run.h"

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_core.h"
#include "host_platform.h"
#include "qx/echo.h"
#include "qx/utf8.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "qx/runtime/threads.h"
#include "qx/siblings/procedure_windows.h"

namespace qxdrm::apps {

volatile std::sig_atomic_t interrupted = 0;

void Complain(const std::string& message) {
  std::fprintf(stderr, "qxdrm-host: %s\n", message.c_str());
}

bool PrintAnswer(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return true;
  Complain(std::string("cannot write to standard output: ") + std::strerror(errno));
  return false;
}

std::unique_ptr<HostLifetime> HostLifetime::Start(const HostOptions& options,
                                                  const HostConfig& config, int& exit_code,
                                                  const std::function<std::string()>& check,
                                                  Purpose purpose) {
  std::string error;
  const bool listing = purpose == Purpose::kListing;
  const bool secret = !listing && (config.password_variable || config.ask_password);
  // Before the password is in memory: a core or another process's look would show it.
  if (secret) GuardSecrets();
  const std::optional<std::string> password =
      listing ? std::optional<std::string>("") : ResolvePassword(config, error);
  if (!password) {
    Complain(error);
    exit_code = kExitBadInput;
    return nullptr;
  }
  const std::optional<std::string> program_log =
      listing ? std::optional<std::string>("") : ProgramLog(options, error);
  if (!program_log) {
    Complain(options.program_log ? "--program-log: " + error : error);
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
  if (const int s = HeldSignal(); s != 0) {
    exit_code = ExitForSignal(s);
    return nullptr;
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

// No thread of its own: one made now may never run, and a stuck thread must not keep the
// exit waiting past the time given.
bool HostLifetime::JoinWithin(int seconds) {
  return qx::runtime::JoinStartedThreadsWithin(std::chrono::seconds(seconds));
}

void HostLifetime::Finish() {
  if (finished_) return;
  finished_ = true;
  constexpr int kJoinSeconds = 10;
  if (!JoinWithin(kJoinSeconds)) {
    Complain("some threads did not end within " + std::to_string(kJoinSeconds) +
             " seconds; ending without unloading the module");
    EndAtOnce(kExitFailed);
  }
  module_->kill();
  if (!JoinWithin(kJoinSeconds)) {
    Complain("threads started by KILL did not end; ending without unloading the module");
    EndAtOnce(kExitFailed);
  }
}

int HostLifetime::Conclude(int exit_code) {
  Finish();
  module_.reset();
  const bool whole = journal_ == nullptr || journal_->Close();
  journal_.reset();
  return exit_code == kExitOk && !whole ? kExitFailed : exit_code;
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

void ComplainNotOpened(const HostConfig& config) {
  Complain("the menu did not open (is user '" + qx::Echo(qx::ToUtf8(config.user)) +
           "' allowed to run it?)");
}

int Outcome(const HostConfig& config, bool opened) {
  if (interrupted != 0) return ExitForSignal(interrupted);
  if (!opened) {
    ComplainNotOpened(config);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qxdrm::apps
