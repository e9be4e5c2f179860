// Running an external program: spawned directly, never through a shell, and reaped by a
// watcher of its own so that the caller never waits and no zombie is left behind.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core_journal.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "presenter_slot.h"
#include "qx/runtime/threads.h"
#include "qx/utf8.h"

// Handed to posix_spawnp below, so the program runs with this process's own environment.
extern char** environ;

namespace qx::runtime {
namespace {

// Holding the PresenterUse until Report returns is what makes a concurrent SetPresenter wait for
// this call. With no presenter set, the activity is dropped.
void ReportProgram(Activity activity) {
  PresenterUse presenter;
  if (presenter) presenter->Report(activity);
}

// Only the program's name is journalled: its arguments carry a password.
void Reap(pid_t child, const std::string& name, std::int32_t starter) {
  int status = 0;
  pid_t reaped = 0;
  // A signal can interrupt waitpid before the child has ended, so EINTR means wait again, not
  // failure.
  do {
    reaped = ::waitpid(child, &status, 0);
  } while (reaped == -1 && errno == EINTR);
  Activity ended;
  ended.kind = Activity::Kind::kProgramEnded;
  ended.thread = starter;
  ended.name = name;
  std::string outcome;
  // Tested first because status holds nothing meaningful unless waitpid returned the child.
  if (reaped == -1) {
    outcome = "status=unknown";  // reaped elsewhere, e.g. with SIGCHLD ignored
    ended.status = -1;
  } else if (WIFEXITED(status)) {
    // An exit with code 3 is journalled as "status=3"; a program killed by signal 9 takes the
    // branch below and gives "signal=9".
    outcome = "status=" + std::to_string(WEXITSTATUS(status));
    ended.status = WEXITSTATUS(status);
  } else {
    outcome = "signal=" + std::to_string(WTERMSIG(status));
    ended.signal = WTERMSIG(status);
  }
  journal::Record("program ended program=" + name + " " + outcome);
  ReportProgram(ended);
}

}  // namespace

bool RunProgram(std::string_view command_line) {
  std::vector<std::string> arguments = SplitCommandLine(command_line);
  if (arguments.empty()) {
    detail::RecordError("run: the command line is empty; nothing is started");
    return false;
  }
  const std::string name = ToUtf8(arguments.front());
  journal::Record("run program=" + name + " arguments=" + std::to_string(arguments.size() - 1));

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // argv points into the strings of arguments, which must therefore stay unchanged until the spawn
  // has returned.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // The error number is the return value itself; errno is not consulted.
  const int failure =
      ::posix_spawnp(&child, arguments.front().c_str(), nullptr, nullptr, argv.data(), environ);
  Activity activity;
  activity.thread = ThreadNumber();
  activity.name = name;
  if (failure != 0) {
    activity.kind = Activity::Kind::kProgramFailed;
    activity.reason = std::generic_category().message(failure);
    detail::RecordError("run program=" + name + ": " + activity.reason);
    ReportProgram(activity);
    return false;
  }
  activity.kind = Activity::Kind::kProgramStarted;
  // Reported before the watcher exists, so a program that ends at once is still shown as started
  // first.
  ReportProgram(activity);
  try {
    // std::thread copies name into the new thread, so Reap's reference stays valid after this
    // function returns.
    std::thread(Reap, child, name, activity.thread).detach();
  } catch (const std::system_error& error) {
    detail::RecordError("run program=" + name + ": started, but cannot be watched: " +
                        error.what());
  }
  return true;
}

}  // namespace qx::runtime
