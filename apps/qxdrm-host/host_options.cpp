#include "host_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

#include "qx/echo.h"
#include "qx/utf8.h"

namespace qxdrm::apps {
namespace {

// The project's one version number, which the packages and the DLL's resource carry too.
constexpr std::string_view kVersion = "qxdrm-host " QXDRM_VERSION;
// Where host_platform_*.cpp puts the programs' output when no option says.
#ifdef _WIN32
constexpr std::string_view kDefaultProgramLog = "%LOCALAPPDATA%\\qxdrm\\programs.log";
#else
constexpr std::string_view kDefaultProgramLog =
    "$XDG_STATE_HOME/qxdrm/programs.log, else ~/.local/state/qxdrm/programs.log";
#endif
constexpr std::string_view kSeeHelp = "Run with --help for more information.\n";

constexpr std::string_view kFooter =
    "Exit codes: 0 done, 1 the menu was refused or failed (or lines of --journal or steps of\n"
    "--record were lost), 2 bad input, 128 + N ended by signal N (130 SIGINT, 143 SIGTERM,\n"
    "129 SIGHUP or the terminal gone, 131 SIGQUIT).\n"
    "In the menu: Tab moves between controls, arrows and Enter work the lists, Esc closes,\n"
    "F1 or ? lists every key, F6 moves between windows.\n"
    "Host keys: F5 shows a hidden menu, F7 / F8 post user event 400h with / without its\n"
    "trigger, F9 opens another menu, F10 closes every window and ends.\n"
    "A non-empty NO_COLOR does what --no-color does.";

// A file option: given once, naming a file.
CLI::Option* AddFile(CLI::App& app, const std::string& name, std::optional<std::string>& into,
                     const std::string& what) {
  // Giving the option twice is a parse error, so neither value quietly wins over the other.
  return app.add_option(name, into, what)
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->check(CLI::Validator(
          [](const std::string& value) {
            // An empty string tells CLI11 that the value is accepted. Only an empty name is
            // refused here; whether the file exists or can be read is not checked.
            return value.empty() ? std::string("names no file") : std::string();
          },
          ""));
}

}  // namespace

std::string UserNameFault(std::string_view user) {
  // Each reason is the end of a sentence whose subject the caller puts in front: the name "a b"
  // becomes "the name 'a b' has a comma or a space".
  if (user.empty()) return "is empty";
  const std::optional<std::string> exact = qx::FromUtf8Exactly(user);
  if (!exact) return "has a character outside Windows-1252 or is not UTF-8";
  const std::string& cp1252 = *exact;
  // Measured after the conversion, where a character is one byte. Thirty times "é" is 60 bytes of
  // UTF-8 but 30 here, so it still fits.
  if (cp1252.size() > kMaxUserLength) {
    return "is longer than " + std::to_string(kMaxUserLength) + " characters";
  }
  for (const char c : cp1252) {
    // Where char is signed, a letter such as 0xE9 would be negative and pass for a control
    // character without the cast.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "has a control character";
    if (c == ',' || c == ' ') return "has a comma or a space";
  }
  return "";
}

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  HostOptions options;
  CLI::App app("The billing module's tree menu, shown in the terminal or run from a script.",
               "qxdrm-host");
  app.footer(std::string(kFooter));
  app.set_version_flag("--version", std::string(kVersion));
  AddFile(app, "--profile", options.profile,
          "the profile: user, group, rights, flags, policy and system variables");
  AddFile(app, "--policy", options.policy,
          "the security service's policy, over the profile's (default: every key allowed)");
  AddFile(app, "--variables", options.variables,
          "the system variables, lines identifier=value, over the profile's");
  app.add_option("--user", options.user, "the signed-in user, over the profile's (default: demo)")
      ->type_name("NAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->check(CLI::Validator(
          [](const std::string& value) {
            const std::string fault = UserNameFault(value);
            return fault.empty() ? fault : "the name '" + value + "' " + fault;
          },
          ""));
  AddFile(app, "--journal", options.journal, "append the journal of the module's calls to FILE");
  AddFile(app, "--program-log", options.program_log,
          "where the output of programs the menu runs goes (default: " +
              std::string(kDefaultProgramLog) + ")");
  AddFile(app, "--script", options.script, "run headless, driven by the script FILE");
  AddFile(app, "--record", options.record,
          "write the session to FILE as a script that --script replays (a bug report)");
  app.add_flag("--no-color", options.no_colour, "draw with attributes only, no colours");
  app.add_flag("--ascii", options.ascii, "draw frames, branch glyphs and texts in ASCII only");
  app.add_flag("--no-mouse", options.no_mouse, "leave the mouse to the terminal");
  app.add_flag("--keys", options.keys, "print every key of the menu's terminal as a table and exit");
  app.add_flag("--list-menu", options.list_menu,
               "print the menu list this configuration shows, one entry a line, and exit");

  // CLI11 reads the arguments from the back.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  CommandLine result;
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.output = app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.output = std::string(kVersion) + "\n";
    return result;
  } catch (const CLI::ParseError& e) {
    // The parser's message repeats what was typed: escaped line by line, so that it cannot
    // act on the terminal, and cut.
    const std::string_view message = e.what();
    result.output = "qxdrm-host: ";
    for (std::size_t at = 0; at <= message.size();) {
      const std::size_t end = std::min(message.find('\n', at), message.size());
      result.output += qx::Echo(message.substr(at, end - at), 400) + "\n";
      at = end + 1;
    }
    result.output += kSeeHelp;
    result.exit_code = 2;
    return result;
  }
  // The other ways to run exclude each other: a listing or a script has no session to record.
  const std::pair<bool, std::string_view> modes[] = {
      {options.list_menu, "--list-menu"}, {options.script.has_value(), "--script"}, {options.record.has_value(), "--record"}};
  std::vector<std::string_view> given;
  for (const auto& [on, name] : modes) {
    if (on) given.push_back(name);
  }
  if (given.size() > 1) {
    result.output = "qxdrm-host: " + std::string(given[0]) + " and " + std::string(given[1]) +
                    " cannot be used together\n" + std::string(kSeeHelp);
    result.exit_code = 2;
    return result;
  }
  result.options = std::move(options);
  return result;
}

}  // namespace qxdrm::apps
