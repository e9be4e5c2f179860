// Running an external program, the same on every system: the host's settings, the journal's
// lines and what the front end is told. Finding, starting and watching it is each system's own.
#include <mutex>
#include <optional>
#include <string>

#include "journal/core_journal.h"
#include "windows/presenter_slot.h"
#include "program_start.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "qx/runtime/threads.h"
#include "qx/echo.h"
#include "qx/utf8.h"

namespace qx::runtime {
namespace {

// The mutex guards both strings: the setters write and RunProgram reads them only while holding
// it.
struct ProgramSettings {
  std::mutex mutex;
  std::string folder;
  std::string log;
};

ProgramSettings& Settings() {
  static ProgramSettings settings;
  return settings;
}

}  // namespace

// The presenter is held for the length of the call, so SetPresenter cannot finish replacing it
// while Report still runs. Without one, nothing is reported.
void detail::ReportProgram(const Activity& activity) {
  PresenterUse presenter;
  if (presenter) presenter->Report(activity);
}

void detail::ReportProgramEnded(const std::string& name, const std::string& path,
                                std::int32_t starter, const ProgramEnd& end) {
  Activity ended;
  ended.kind = Activity::Kind::kProgramEnded;
  ended.thread = starter;
  ended.name = name;
  ended.path = path;
  std::string outcome;
  // A signal is looked at before the status; when neither is set, the end is reported as unknown,
  // with -1 for the front end.
  if (end.signal != 0) {
    outcome = "signal=" + std::to_string(end.signal);
    ended.signal = end.signal;
  } else if (end.status) {
    outcome = "status=" + std::to_string(*end.status);
    // The journal keeps the unsigned value and the front end gets the same bits signed: 3221225477
    // becomes -1073741819.
    ended.status = static_cast<std::int32_t>(*end.status);
  } else {
    outcome = "status=unknown";
    ended.status = -1;
  }
  ReportProgram(ended);
  journal::Record("program ended program=" + name + " " + outcome);
}

void SetProgramFolder(std::string folder) {
  ProgramSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  s.folder = std::move(folder);
}

void SetProgramLog(std::string path) {
  ProgramSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  s.log = std::move(path);
}

bool RunProgram(std::string_view command_line) {
  std::optional<ProgramLine> line = SplitProgramLine(command_line);
  if (!line) {
    detail::RecordError("run: the command line is empty; nothing is started");
    return false;
  }
  detail::ProgramStart start;
  start.command_line = command_line;
  start.line = std::move(*line);
  {
    // Both settings are copied under the lock, which is released before the start, so a slow start
    // never blocks the setters and a later change affects only later programs.
    ProgramSettings& s = Settings();
    std::lock_guard lock(s.mutex);
    start.folder = s.folder;
    start.log = s.log;
  }
  start.name = ToUtf8(start.line.program);
  journal::Record("run program=" + start.name);

  Activity activity;
  activity.thread = start.starter = ThreadNumber();
  activity.name = start.name;
  // StartProgram calls this once the program runs and start.path is filled in, but before the
  // watcher thread begins, so "started" always precedes "ended". It captures locals by reference
  // and must not be kept beyond the call.
  const std::optional<detail::ProgramReason> reason = detail::StartProgram(start, [&] {
    activity.kind = Activity::Kind::kProgramStarted;
    activity.path = start.path;
    // Which file ran (another of the name may run from PATH); never its arguments.
    journal::Record("program started program=" + start.name + " path=" + EchoName(start.path));
    detail::ReportProgram(activity);
  });
  // An empty reason means the program was started, even if no watcher could be created for it.
  if (!reason) return true;
  activity.kind = Activity::Kind::kProgramFailed;
  // The front end gets the user's wording and the journal its own, both from the same reason.
  activity.reason = reason->user;
  detail::RecordError("run program=" + start.name + ": " + reason->journal);
  detail::ReportProgram(activity);
  return false;
}

}  // namespace qx::runtime
