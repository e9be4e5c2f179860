// The host application. For now it answers one question: what menu will the default user see?
#include <cstdio>
#include <string_view>

#include "menu_listing.h"
#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"

namespace {

constexpr std::string_view kUsage =
    "usage: qxdrm-host [--list-menu]\n"
    "  --list-menu  print the menu list the default configuration builds\n";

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
  const std::string_view option = argc > 1 ? argv[1] : "--list-menu";
  if (argc <= 2 && option == "--list-menu") return ListDefaultMenu();
  if (argc == 2 && (option == "--help" || option == "-h")) {
    std::fputs(kUsage.data(), stdout);
    return 0;
  }
  std::fprintf(stderr, "qxdrm-host: unknown option '%s'\n%s", argv[1], kUsage.data());
  return 2;
}
