// The host application: loads the billing module and shows its tree menu in the terminal, or
// runs it headless from a script; with --list-menu it answers instead what menu the
// configuration's user will see.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host_config.h"
#include "qx/utf8.h"
#include "host_options.h"
#include "host_platform.h"
#include "host_run.h"
#include "host_text_in.h"
#include "journal_file.h"
#include "menu_listing.h"
#include "qxdrm/host/platform_services.h"
#include "script_run.h"

namespace {

using namespace qxdrm::apps;

int Complain(const std::string& message, int exit_code) {
  std::fprintf(stderr, "qxdrm-host: %s\n", message.c_str());
  return exit_code;
}

// Writes an answer to standard output, flushed: a listing lost to a full disk or a closed pipe
// is a failure, not the run's success.
bool Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return true;
  Complain(std::string("cannot write to standard output: ") + std::strerror(errno), kExitFailed);
  return false;
}

int PrintMenu(const HostOptions& options, const HostConfig& config) {
  std::string error;
  // The security service's answers and the variables read are journalled as for the menu.
  const std::unique_ptr<JournalFile> journal = JournalFile::Open(options.journal, error);
  if (journal == nullptr) return Complain("--journal: " + error, kExitBadInput);
  ApplyConfig(config, "");
  const auto list = BuildShownMenu(qxdrm::host::PlatformServices());
  if (!list) {
    return Complain("the user '" + qx::ToUtf8(config.user) + "' may not run the menu", kExitFailed);
  }
  const bool printed = Print(ListMenu(*list));
  // The journal the user asked for is part of the answer: lines lost fail it too.
  return journal->Close() && printed ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: a FIFO or a slow disk must not keep a signal waiting.
  TakeSignalsEarly();
  UseParentConsole();
  const std::vector<std::string> texts = HostArguments(argc, argv);
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  const CommandLine command_line = ParseCommandLine(arguments);
  if (!command_line.options) {
    if (command_line.exit_code != 0) {
      std::fputs(command_line.output.c_str(), stderr);
      return command_line.exit_code;
    }
    return Print(command_line.output) ? kExitOk : kExitFailed;
  }
  const HostOptions& options = *command_line.options;
  if (options.keys) return Print(KeyTable()) ? kExitOk : kExitFailed;
  std::string error;
  const std::optional<HostConfig> config = LoadConfig(options, error);
  if (!config) return Complain(error, kExitBadInput);
  if (options.list_menu) return PrintMenu(options, *config);
  if (options.script) return RunScript(options, *config);
  return RunHost(options, *config);
}
