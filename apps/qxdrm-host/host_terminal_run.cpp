// The host in the terminal: the menus drawn there until every one has closed.
#include <signal.h>

#include <memory>
#include <optional>
#include <string>

#include "host_core.h"
#include "host_run.h"
#include "host_session.h"
#include "qx/terminal/layout.h"
#include "qx/terminal/screen.h"
#include "qx/terminal/terminal_presenter.h"
#include "record_file.h"
#include "reporting_presenter.h"
#include "session_recorder.h"

namespace qxdrm::apps {
namespace {

// Why the terminal cannot show the menu, with the way to run without one; "" when it can.
std::string TerminalFault() {
  const std::optional<std::string> problem = qx::terminal::TerminalProblem();
  return problem ? *problem + " (use --script to run without one)" : "";
}

}  // namespace

std::string KeyTable() { return qx::terminal::KeyTable(HostKeys()); }

int RunHost(const HostOptions& options, const HostConfig& config) {
  int exit_code = kExitOk;
  // The record file is opened once the terminal is known to be usable, before anything loads.
  std::unique_ptr<RecordFile> record;
  std::unique_ptr<HostLifetime> lifetime = HostLifetime::Start(options, config, exit_code, [&] {
    std::string fault = TerminalFault();
    if (std::string error; fault.empty() && options.record && !(record = RecordFile::Open(*options.record, error))) {
      fault = "--record: " + error;
    }
    return fault;
  });
  if (lifetime == nullptr) return exit_code;
  // A run otherwise good whose record lost steps ends with 1, as one whose journal lost lines.
  const auto conclude = [&](int code) {
    code = lifetime->Conclude(code);
    const std::optional<std::string> failure = record != nullptr ? record->Failure() : std::nullopt;
    if (failure) Complain("--record: " + *failure);
    return code == kExitOk && failure ? kExitFailed : code;
  };

  bool opened = false;
  bool terminal_gone = false;
  bool unusable = false;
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
    std::optional<SessionRecorder> recorder;
    std::optional<RecordingSession> recording;
    if (record != nullptr) {
      recorder.emplace(*record, options, config);
      recording.emplace(session, terminal, core, *recorder);
    }
    terminal.Run(recording ? static_cast<qx::terminal::Session&>(*recording) : session);
    if (terminal.Failed()) Complain("the terminal could not be started (use --script to run without one)");
    // Run returns before the session is finished only when the terminal has gone away.
    terminal_gone = !session.Finished() && !terminal.Failed();
    unusable = terminal.Failed();
    // Interrupted, or the terminal went away, or the last menu closed: every window is asked
    // to close, hidden or not, and message boxes get their default answer.
    opened = core.AnyMenuOpened();
    if (!CloseAndJoin(core)) Complain("some windows did not close within 10 seconds");
  }
  // Finished before the outcome is read: a signal that comes while KILL is awaited counts.
  lifetime->Finish();
  if (interrupted == 0 && terminal_gone) return conclude(ExitForSignal(SIGHUP));
  if (interrupted == 0 && unusable) return conclude(kExitBadInput);
  return conclude(Outcome(config, opened));
}

}  // namespace qxdrm::apps
