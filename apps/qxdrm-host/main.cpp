// The host application: loads the billing module and shows its tree menu in the terminal.
// With --list-menu it answers instead what menu the default user will see.
#include <cstdio>
#include <string_view>
#include <vector>

#include "host_options.h"
#include "host_run.h"
#include "menu_listing.h"
#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"

namespace {

constexpr std::string_view kUsage =
    "usage: qxdrm-host [--policy FILE] [--variables FILE] [--user NAME] [--journal FILE]\n"
    "       qxdrm-host --list-menu\n"
    "  --policy FILE     the security service's policy (default: every key allowed)\n"
    "  --variables FILE  the system variables, lines identifier=value\n"
    "  --user NAME       the signed-in user (default: demo)\n"
    "  --journal FILE    append the journal of the module's calls to FILE\n"
    "  --list-menu       print the menu list the default configuration builds\n"
    "In the menu: Tab moves between controls, arrows and Enter work the lists, Esc closes,\n"
    "F5 shows the menu again when it has hidden itself.\n";

int ListDefaultMenu() {
  using namespace qxdrm;
  standins::SecurityStandin security;  // allows every key
  standins::KpzGlobalsStandin kpz;
  standins::GloGlobalsStandin glo;
  standins::SystemVariablesStandin variables;
  variables.Set(menu::kSuministrosVariable, "1");
  const host::Services services{security, kpz, glo, variables};
  const std::string listing = apps::ListMenu(apps::BuildMenuList(services));
  return std::fputs(listing.c_str(), stdout) < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && arguments[0] == "--list-menu") return ListDefaultMenu();
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::fputs(kUsage.data(), stdout);
    return 0;
  }
  std::string error;
  const auto options = qxdrm::apps::ParseHostOptions(arguments, error);
  if (!options) {
    std::fprintf(stderr, "qxdrm-host: %s\n%s", error.c_str(), kUsage.data());
    return qxdrm::apps::kExitBadInput;
  }
  return qxdrm::apps::RunHost(*options);
}
