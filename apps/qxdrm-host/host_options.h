// The host program's command line: what to load, who the user is, where the journal and the
// programs' log go, and which mode to run in (the terminal, a script, or the listing).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qxdrm::apps {

// Room for a user name; the administration line puts it before a comma, so it has none.
inline constexpr std::size_t kMaxUserLength = 30;

struct HostOptions {
  std::optional<std::string> policy;       // --policy FILE: the security service's policy
  std::optional<std::string> variables;    // --variables FILE: the system variables
  std::optional<std::string> user;         // --user NAME, UTF-8; over the profile's
  std::optional<std::string> journal;      // --journal FILE: the journal appended there
  std::optional<std::string> profile;      // --profile FILE: everything the host hands over
  std::optional<std::string> script;       // --script FILE: run headless from a script
  std::optional<std::string> program_log;  // --program-log FILE: output of programs run
  std::optional<std::string> record;       // --record FILE: the session written as a script
  bool list_menu = false;                  // --list-menu: print the menu and exit
  bool keys = false;                       // --keys: print the key table and exit
  bool no_colour = false;                  // --no-color: the terminal draws with attributes only
  bool ascii = false;                      // --ascii: frames, glyphs and text in ASCII
  bool no_mouse = false;                   // --no-mouse: the terminal keeps the mouse
  friend bool operator==(const HostOptions&, const HostOptions&) = default;
};

// What the command line asks for: options to run with, or a text to print and an exit code
// (the help and the version with 0; a bad argument with 2 and a message naming it).
struct CommandLine {
  std::optional<HostOptions> options;
  std::string output;  // for stdout when `exit_code` is 0, else for stderr
  int exit_code = 0;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// Why a user name cannot be used, or "" when it can.
std::string UserNameFault(std::string_view utf8_user);

}  // namespace qxdrm::apps
