// The host application: loads the billing module and shows its tree menu in the terminal, or
// runs it headless from a script; with --list-menu it answers instead what menu the
// configuration's user will see.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host_config.h"
#include "host_options.h"
#include "host_platform.h"
#include "host_run.h"
#include "host_text_in.h"
#include "menu_listing.h"
#include "script_run.h"

using namespace qxdrm::apps;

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
    return PrintAnswer(command_line.output) ? kExitOk : kExitFailed;
  }
  const HostOptions& options = *command_line.options;
  if (options.keys) return PrintAnswer(KeyTable()) ? kExitOk : kExitFailed;
  std::string error;
  const std::optional<HostConfig> config = LoadConfig(options, error);
  if (!config) {
    Complain(error);
    return kExitBadInput;
  }
  if (options.list_menu) return ListMenu(options, *config);
  if (options.script) return RunScript(options, *config);
  return RunHost(options, *config);
}
