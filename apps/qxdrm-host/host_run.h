// The host application at work: loads the module, shows its menus until they close, and
// unloads it again.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host_config.h"
#include "host_options.h"
#include "journal_file.h"
#include "module_library.h"

namespace qxdrm::apps {

// Exit codes.
inline constexpr int kExitOk = 0;
// The menu was refused, or could not be run; or (when the run was otherwise good) lines the
// user asked for with --journal could not be written.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadInput = 2;      // an option, a file named by one, or the terminal
inline constexpr int kExitInterrupted = 130;  // SIGINT

// Ended by a signal: 128 and its number, as shells report it (130 SIGINT, 143 SIGTERM, 129
// SIGHUP, 131 SIGQUIT).
constexpr int ExitForSignal(int signal_number) { return 128 + signal_number; }

// The signal that ended the run, set by the program's handlers of SIGINT, SIGTERM, SIGHUP
// and SIGQUIT.
extern volatile std::sig_atomic_t interrupted;

// What every mode shares before and after its run: the journal attached, the configuration
// in place, the password, the signals routed, the module loaded and INIT called on this
// thread (thread 1); at the end, KILL, every thread joined within a bound, the module
// unloaded. Messages go to stderr.
class HostLifetime {
 public:
  // What the run is for: the menus a person works, or a listing of what the menu shows, which
  // starts no procedure and so needs neither the password nor the programs' log.
  enum class Purpose { kRun, kListing };
  // nullptr, with the message already given and `exit_code` set, when something is wrong.
  // `check` names what keeps the run from starting, "" for nothing; it is asked once the files
  // are known to be good and before anything is loaded.
  static std::unique_ptr<HostLifetime> Start(const HostOptions& options,
                                             const HostConfig& config, int& exit_code,
                                             const std::function<std::string()>& check = {},
                                             Purpose purpose = Purpose::kRun);
  ~HostLifetime();
  HostLifetime(const HostLifetime&) = delete;
  HostLifetime& operator=(const HostLifetime&) = delete;

  ModuleLibrary& Module() { return *module_; }
  // Waits at most `seconds` for every thread started to end; false when some did not.
  static bool JoinWithin(int seconds);
  // Calls KILL once every thread has ended; when some thread will not end, says so and ends
  // the process at once with `kExitFailed`, as unloading under it would crash.
  void Finish();
  // The end of the run whose outcome is `exit_code`: Finish (when the run has not already, as
  // it does before reading a signal into its outcome), the module unloaded, the journal
  // closed. A run otherwise good whose journal lost lines ends with kExitFailed instead, since
  // the journal the user asked for is not whole.
  int Conclude(int exit_code);

 private:
  HostLifetime() = default;
  std::unique_ptr<JournalFile> journal_;
  std::optional<ModuleLibrary> module_;
  bool finished_ = false;
};

void Complain(const std::string& message);
// Writes an answer (--list-menu's, --keys', --help's) to standard output, flushed: one lost to
// a full disk or a closed pipe is a failure, said so, not the run's success.
bool PrintAnswer(const std::string& text);

class HostCore;
// Asks every window to close until every thread started has ended; false after 10 seconds.
bool CloseAndJoin(HostCore& core);

// Every key of the front end and the host, as --keys prints it.
std::string KeyTable();

// The exit code of a run that has finished: 128 and the signal that ended it, else whether a
// menu opened (saying so when none did). The journal has its say in HostLifetime::Conclude.
int Outcome(const HostConfig& config, bool opened);
// Says that no menu opened, and the likely reason.
void ComplainNotOpened(const HostConfig& config);

// Shows the menus until every one is closed: in the terminal (checked before anything is
// loaded), or on Windows as native windows.
int RunHost(const HostOptions& options, const HostConfig& config);

}  // namespace qxdrm::apps
