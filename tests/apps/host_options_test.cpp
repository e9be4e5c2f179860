// The host program's command line, profile and script format: what each accepts, and the
// message each gives for what it refuses.
#include "host_options.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <string>
#include <vector>

#include "host_config.h"
#include "qx/echo.h"
#include "profile.h"
#include "qx/siblings/qxrb.h"
#include "script.h"

namespace {

using qxdrm::apps::CommandLine;
using qxdrm::apps::HostConfig;
using qxdrm::apps::HostOptions;
using qxdrm::apps::ParseCommandLine;

// Sets four of the option fields and leaves the rest at their defaults, so comparing whole structs
// in the table below also shows that nothing else was switched on. All four parameters have one
// type, so two swapped arguments would still compile: the order is policy, variables, user,
// journal. A {} argument is an option not given.
HostOptions Options(std::optional<std::string> policy, std::optional<std::string> variables,
                    std::optional<std::string> user, std::optional<std::string> journal) {
  HostOptions o;
  o.policy = std::move(policy);
  o.variables = std::move(variables);
  o.user = std::move(user);
  o.journal = std::move(journal);
  return o;
}

TEST(HostCommandLine, ReadsEachOptionOnceAndNamesWhatIsWrong) {
  struct Case {
    // Views, not copies: the text must outlive the table, as string literals do. A temporary
    // std::string put in a row would leave its view dangling.
    std::vector<std::string_view> arguments;
    // nullopt marks a row that must be refused, and it decides below whether exit code 0 or 2 is
    // expected.
    std::optional<HostOptions> options;
    std::string message;  // a part of it, for stderr; "" when accepted
  };
  HostOptions listing;
  listing.list_menu = true;
  listing.user = "x";
  listing.profile = "p.toml";
  HostOptions scripted;
  scripted.script = "s.qxs";
  scripted.program_log = "programs.log";
  HostOptions plain;
  plain.no_colour = plain.ascii = plain.no_mouse = true;
  HostOptions recorded;
  recorded.record = "bug.qxs";
  recorded.journal = "j.log";
  // Limits are tried one step past their edge: the last name has 26 + 5 = 31 letters against a
  // maximum of 30. "--list" is refused rather than taken as short for --list-menu, an option given
  // twice is an error instead of the last one winning, and "--record=" with nothing after the sign
  // counts as a missing value. An accepted name stays in UTF-8 here; LoadConfig turns it into
  // Windows-1252 later.
  const Case cases[] = {
      {{}, HostOptions{}, ""},
      {{"--no-color", "--ascii", "--no-mouse"}, plain, ""},
      {{"--user", "ana", "--policy", "p.txt", "--variables", "v.txt", "--journal", "j.log"},
       Options("p.txt", "v.txt", "ana", "j.log"), ""},
      {{"--user", "jos\xC3\xA9"}, Options({}, {}, "jos\xC3\xA9", {}), ""},
      {{"--list-menu", "--user", "x", "--profile", "p.toml"}, listing, ""},
      {{"--script=s.qxs", "--program-log", "programs.log"}, scripted, ""},
      {{"--list"}, std::nullopt, "--list"},
      {{"stray"}, std::nullopt, "stray"},
      {{"--policy"}, std::nullopt, "--policy: 1 required FILE missing"},
      {{"--journal", "a", "--journal", "b"}, std::nullopt, "--journal"},
      {{"--user", "a", "--user", "b"}, std::nullopt, "--user"},
      {{"--list-menu", "--script", "s"}, std::nullopt, "--list-menu and --script cannot be used together"},
      {{"--record", "bug.qxs", "--journal", "j.log"}, recorded, ""},
      {{"--record", "r", "--script", "s"}, std::nullopt, "--script and --record cannot be used together"},
      {{"--list-menu", "--record", "r"}, std::nullopt, "--list-menu and --record cannot be used together"},
      {{"--record", "a", "--record", "b"}, std::nullopt, "--record"},
      {{"--record="}, std::nullopt, "--record: 1 required FILE missing"},
      {{"--user", "ana,admin"}, std::nullopt, "the name 'ana,admin' has a comma or a space"},
      // Echoed escaped: what was typed never acts on the terminal.
      {{"--user", "a\tb"}, std::nullopt, "the name 'a\\tb' has a control character"},
      {{"--user", "\x1b[2Jx"}, std::nullopt, "the name '\\x1B[2Jx' has a control character"},
      {{"\x1b]0;t\x07"}, std::nullopt, "\\x1B]0;t\\x07"},
      {{"--user", "\xE4\xB8\xAD"}, std::nullopt,
       "the name '\xE4\xB8\xAD' has a character outside Windows-1252 or is not UTF-8"},
      {{"--user", "\xFF"}, std::nullopt,
       "the name '\\xFF' has a character outside Windows-1252 or is not UTF-8"},
      {{"--user", std::string_view("abcdefghijklmnopqrstuvwxyzabcde")}, std::nullopt,
       "is longer than 30 characters"},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.arguments);
    // The row without arguments has no element 0 to read, so it gets a label of its own.
    const std::string what = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]);
    // Two optionals are equal when both are empty or both hold equal values, so this one check
    // covers refused and accepted rows alike.
    EXPECT_EQ(parsed.options, c.options) << what;
    if (c.options) {
      EXPECT_EQ(parsed.exit_code, 0) << what;
    } else {
      // Refusal is told by 2 together with empty options. Empty options alone don't mean an error,
      // since --help and --version leave them empty too, with 0.
      EXPECT_EQ(parsed.exit_code, 2) << what;
      EXPECT_NE(parsed.output.find(c.message), std::string::npos) << what << ": " << parsed.output;
      // Said as the program's other refusals are, with where to look next.
      EXPECT_TRUE(parsed.output.starts_with("qxdrm-host: ")) << parsed.output;
      EXPECT_TRUE(parsed.output.ends_with("\nRun with --help for more information.\n")) << parsed.output;
      // Looks for a raw ESC byte anywhere in the message, not just in the quoted part, so a row
      // with "\x1b[2Jx" fails if the argument is repeated unescaped in a second place.
      EXPECT_EQ(parsed.output.find('\x1b'), std::string::npos) << what;
    }
  }
}

// Both requests come after a valid --user, yet no options come back: a caller must look at the
// exit code to tell an answered question from a refusal.
TEST(HostCommandLine, HelpAndVersionAreAnsweredWithZero) {
  for (const std::string_view asked : {"--help", "-h", "--version"}) {
    const std::vector<std::string_view> arguments = {"--user", "ana", asked};
    const CommandLine parsed = ParseCommandLine(arguments);
    EXPECT_FALSE(parsed.options) << asked;
    EXPECT_EQ(parsed.exit_code, 0) << asked;
    // The blank after "qxdrm-host" matters: a refusal starts with "qxdrm-host: ", which this text
    // doesn't match. Help is recognised by its mention of an option.
    EXPECT_NE(parsed.output.find(asked == "--version" ? "qxdrm-host " : "--list-menu"),
              std::string::npos)
        << parsed.output;
  }
}

TEST(HostProfile, SetsWhatTheHostHandsTheModule) {
  HostConfig config;
  std::string error;
  // Stops the test on failure, as every check below reads what this call put in config.
  ASSERT_TRUE(qxdrm::apps::ReadProfile(R"(# a profile
[user]
name = "josé"
group = "ADM"
company = "Compañía"
application = "FAC2"
step = "3"
password_variable = "QX_PASSWORD"

[rights]
add = 1
modify = 2
delete = 0
view_only = 255

[menu]
boton = "               X"
hide_tree = true
version = "2.1 ñ"
reopen_at = "Pudr:LiqCNV"

[security]
default = "deny"
allow = ["Qxdrm:TreeApp", "RVJEL"]
deny = ["DYV:GENAYUDA"]
verify_entries = true
verify_controls = false
controls = { "?Button1" = "1D", "?Button4" = { ADM = "1", "AÑO" = "1D", any = "2" } }

[variables]
"MCH:MNJ_Convenio" = 0
"OTRA" = "sí"
)",
                                       "p.toml", config, error))
      << error;
  // The profile is UTF-8 but the configuration holds Windows-1252: é goes in as the two bytes C3
  // A9 and comes out as the single byte E9.
  EXPECT_EQ(config.user, "jos\xE9");
  EXPECT_EQ(config.group, "ADM");
  // The literal is split because a hex escape takes every hex digit that follows: "\xEDa" would be
  // read as one escape, not as í and then a.
  EXPECT_EQ(config.company, "Compa\xF1\xED" "a");
  EXPECT_EQ(config.application, "FAC2");
  EXPECT_EQ(config.step, "3");
  EXPECT_EQ(config.password_variable, "QX_PASSWORD");
  // Profile keys and fields differ in name: rights.modify lands in a_mod and rights.view_only in
  // a_veronly. 255 is the highest value a right may have.
  EXPECT_EQ(config.a_mod, 2);
  EXPECT_EQ(config.a_veronly, 255);
  // Leading blanks are part of the value; trimming it would leave a bare "X".
  EXPECT_EQ(config.boton, "               X");
  // A TOML boolean becomes text here: true is kept as "1".
  EXPECT_EQ(config.hide_tree, "1");
  // menu.version is held in cnfopcion and, below, menu.reopen_at in proceso, with its upper and
  // lower case as written.
  EXPECT_EQ(config.cnfopcion, "2.1 \xF1");
  EXPECT_EQ(config.proceso, "Pudr:LiqCNV");
  // Keys match whatever their case: "rvjel" finds the allowed "RVJEL", and the denied
  // "DYV:GENAYUDA" is found as "Dyv:GenAyuda".
  EXPECT_TRUE(config.policy.Verify("rvjel"));
  EXPECT_FALSE(config.policy.Verify("Dyv:GenAyuda"));
  // In neither list, so the default "deny" decides. Being named in reopen_at gives the procedure
  // no right.
  EXPECT_FALSE(config.policy.Verify("PUDR:LIQCNV"));
  // Switch 1 follows verify_entries and switch 2 verify_controls, with true answered as "1" and
  // false as "0".
  EXPECT_EQ(config.policy.Switch("Qxdrm:TreeApp", 1), "1");
  EXPECT_EQ(config.policy.Switch("Qxdrm:TreeApp", 2), "0");
  // An answer given as plain text holds for whatever group asks, and the control's name is matched
  // without regard to case.
  EXPECT_EQ(config.policy.Control("?BUTTON1", "G1"), "1D");
  // Answers are two characters wide: the profile's "1" is filled up with a blank to "1 ".
  EXPECT_EQ(config.policy.Control("?Button4", "ADM"), "1 ");
  // G1 has no entry of its own in the table for ?Button4, so it gets the one under "any", "2",
  // again filled up to two characters.
  EXPECT_EQ(config.policy.Control("?Button4", "G1"), "2 ");
  // Group names are converted as well, so the lookup must use the Windows-1252 byte D1 for Ñ.
  EXPECT_EQ(config.policy.Control("?Button4", "A\xD1O"), "1D");
  // Variables are stored under the upper-case form of their name, and the TOML number 0 as the
  // text "0". Looking one up with the profile's own spelling would throw from at().
  EXPECT_EQ(config.variables.at("MCH:MNJ_CONVENIO"), "0");
  EXPECT_EQ(config.variables.at("OTRA"), "s\xED");
}

TEST(HostProfile, RefusesABadProfileWholeNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[user\nname = \"a\"\n", "p.toml:1: "},
      {"[user]\nname = \"a,b\"\n", "p.toml:2: the user name 'a,b' has a comma or a space"},
      {"[user]\npassword = \"secret\"\n", "p.toml:2: the password is never kept in a profile"},
      {"[user]\ngroup = \"GROUP\"\n", "p.toml:2: 'group' is longer than 4 characters: 'GROUP'"},
      {"[user]\nname = \"中\"\n", "p.toml:2: 'name' has a character outside Windows-1252"},
      {"[user]\npassword_variable = \"A-B\"\n",
       "p.toml:2: 'password_variable' is not an environment variable's name: 'A-B'"},
      {"[user]\npassword_variable = \"A\"\nask_password = true\n",
       "p.toml:3: give 'password_variable' or 'ask_password', not both"},
      {"\n[rights]\nadd = 256\n", "p.toml:3: 'rights.add' must be a number from 0 to 255"},
      {"[rights]\nadd = \"1\"\n", "p.toml:2: 'rights.add' must be a number from 0 to 255"},
      {"[menu]\nhide_tree = \"1\"\n", "p.toml:2: 'hide_tree' must be true or false"},
      {"[menu]\nreopen_at = \"abcdefghijklmnopqrstuvwxyz\"\n",
       "p.toml:2: 'reopen_at' is longer than 25 characters"},
      {"[security]\ndefault = \"maybe\"\n", "p.toml:2: 'security.default' must be \"allow\" or \"deny\""},
      {"[security]\nallow = [\"A B\"]\n", "p.toml:2: 'security.allow' holds something that is not a key"},
      {"[security]\nallow = [\"A\"]\ndeny = [\"a\"]\n", "p.toml:3: the key 'a' is allowed or denied twice"},
      {"[security.controls]\n\"?Button1\" = \"1DX\"\n",
       "p.toml:2: the answer for control '?Button1' must be one or two characters"},
      {"[security.controls]\n\"?Button1\" = { \"中\" = \"1\" }\n",
       "p.toml:2: the group name '中' has a character outside Windows-1252"},
      {"[variables]\nX = 1.5\n", "p.toml:2: the variable 'X' must be a text or a number"},
      {"[variables]\nX = 1\nx = 2\n", "p.toml:3: the variable 'x' is given twice"},
      {"colour = \"red\"\n", "p.toml:1: unknown key 'colour'"},
      // The parser's own message quotes what it met: a C1 control (CSI, NEL) goes escaped.
      {"a\xC2\x9B = 1\n", "p.toml:1: Error while parsing key-value pair: expected '=', saw '\\u009B'"},
      {"a\xC2\x85 = 1\n", "saw '\\u0085'"},
  };
  for (const Case& c : cases) {
    HostConfig config;
    // A value no row contains: if a failed read wrote to config or reset it, this would be gone.
    config.user = "kept";
    std::string error;
    EXPECT_FALSE(qxdrm::apps::ReadProfile(c.text, "p.toml", config, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n" << error;
    EXPECT_EQ(config.user, "kept") << "nothing half-applied: " << c.text;
  }
}

// The one variable the module reads as a number takes only a value the module reads as one,
// in a variables file and in a profile alike: anything else it would take for 0 without a
// word. The message names the file, the line, the variable and the value; nothing is kept.
TEST(HostProfile, AVariableTheModuleReadsAsANumberMustBeOne) {
  struct Case {
    const char* name;
    const char* value;
    // One expectation for both routes: the variables file and the profile must agree on every
    // value.
    bool taken;
  };
  // Being a number is judged on the text: "01.0" passes with its leading zero and zero fraction,
  // while "1e0" and the empty text don't. 2147483648 is one more than the largest signed 32-bit
  // number, 2147483647. The rule follows the name in any case, and "OTRA" may hold a word.
  const Case cases[] = {
      {"MCH:MNJ_Convenio", "1", true},      {"mch:mnj_convenio", "-3", true},
      {"MCH:MNJ_Convenio", "01.0", true},   {"MCH:MNJ_Convenio", "uno", false},
      {"MCH:MNJ_Convenio", "", false},      {"MCH:MNJ_Convenio", "1e0", false},
      {"MCH:MNJ_Convenio", "2147483648", false}, {"OTRA", "uno", true},
  };
  // The process id keeps test processes running at the same time from writing over each other's
  // file.
  const std::string file = ::testing::TempDir() + "qxdrm-numbers-" + std::to_string(getpid());
  for (const Case& c : cases) {
    const std::string problem = std::string("the variable '") + c.name +
                                "' is read as a decimal number of 32 bits, which '" + c.value +
                                "' is not";
    std::ofstream(file, std::ios::trunc) << "# numbers\nX=1\n" << c.name << "=" << c.value << "\n";
    HostOptions options;
    options.variables = file;
    std::string error;
    const std::optional<HostConfig> config = qxdrm::apps::LoadConfig(options, error);
    EXPECT_EQ(config.has_value(), c.taken) << c.name << "=" << c.value;
    if (!c.taken) {
      EXPECT_NE(error.find(file + ":3: " + problem), std::string::npos) << error;
    }

    HostConfig profiled;
    const std::string profile = std::string("[variables]\nX = \"1\"\n\"") + c.name + "\" = \"" +
                                c.value + "\"\n";
    EXPECT_EQ(qxdrm::apps::ReadProfile(profile, "p.toml", profiled, error), c.taken) << profile;
    if (!c.taken) {
      EXPECT_NE(error.find("p.toml:3: " + problem), std::string::npos) << error;
      EXPECT_TRUE(profiled.variables.empty()) << "nothing half-applied";
    }
  }
  std::remove(file.c_str());
}

// The profile's security rules and variables fail closed as the policy and variables files do:
// what nobody can see in a key or a name would make a rule that never matches. Values are
// echoed escaped and cut.
TEST(HostProfile, RulesAndVariablesNobodyCanSeeAreRefused) {
  // Longer than both limits at work below: the 1024 bytes a key, name or value may have, and the
  // 80 characters of it that a message shows before "…".
  const std::string long_key(2000, 'X');
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"NUL", "[security]\ndeny = [\"RVJEL\\u0000\"]\n",
       "p.toml:2: 'security.deny' holds a key with a NUL character at column 6: 'RVJEL\\x00'"},
      {"escape", "[security]\ndeny = [\"\\u001b[31mRVJEL\"]\n",
       "p.toml:2: 'security.deny' holds a key with a control character at column 1: "
       "'\\x1B[31mRVJEL'"},
      {"C1 control", "[security]\nallow = [\"A\\u0085\"]\n",
       "p.toml:2: 'security.allow' holds a key with a control character at column 2: 'A\\u0085'"},
      {"tab", "[security]\nallow = [\"A\\tB\"]\n",
       "p.toml:2: 'security.allow' holds a key with a tab at column 2: 'A\\tB'"},
      {"trailing no-break space", "[security]\ndeny = [\"RVJEL\u00a0\"]\n",
       "p.toml:2: 'security.deny' holds a key with a no-break space at column 6: 'RVJEL\\u00A0'"},
      {"a control's name", "[security.controls]\n\"?Button1\\u0007\" = \"1D\"\n",
       "p.toml:2: the control name holds a control character at column 9: '?Button1\\x07'"},
      {"a group's name", "[security.controls.\"?Button1\"]\n\"G\\u00a0\" = \"1D\"\n",
       "p.toml:2: the group name holds a no-break space at column 2: 'G\\u00A0'"},
      {"a variable's name", "[variables]\n\"X\\u0000\" = 1\n",
       "p.toml:2: the variable's name holds a NUL character at column 2: 'X\\x00'"},
      {"a variable's value", "[variables]\nX = \"1\\u009b\"\n",
       "p.toml:2: the variable 'X' holds a control character at column 2: '1\\u009B'"},
      {"a key with a blank", "[security]\ndeny = [\"RV JEL\"]\n",
       "p.toml:2: 'security.deny' holds something that is not a key: 'RV JEL'"},
      // Longer than the policy file takes a line: refused there too, whole.
      {"a key over 1024 bytes", "[security]\nallow = [\"" + long_key + "\"]\n",
       "p.toml:2: 'security.allow' holds a key with more than 1024 bytes (2000): '" + long_key.substr(0, 80) + "…'"},
      {"a control's name over 1024 bytes", "[security.controls]\n\"" + long_key + "\" = \"1D\"\n",
       "p.toml:2: the control name holds more than 1024 bytes (2000): '" + long_key.substr(0, 80) + "…'"},
      {"a variable's value over 1024 bytes", "[variables]\nX = \"" + long_key + "\"\n",
       "p.toml:2: the variable 'X' holds more than 1024 bytes (2000): '" + long_key.substr(0, 80) + "…'"},
      {"an unknown key", "\"\\u001b[2J\" = 1\n", "p.toml:1: unknown key '\\x1B[2J' (known: user, "
                                                 "rights, menu, security, variables)"},
  };
  for (const Case& c : cases) {
    HostConfig config;
    config.user = "kept";
    std::string error;
    EXPECT_FALSE(qxdrm::apps::ReadProfile(c.text, "p.toml", config, error)) << c.what;
    // Compared whole, not searched for a part, so the column, the escaping and the place of the
    // cut are all held fixed.
    EXPECT_EQ(error, c.message) << c.what;
    // A fresh configuration allows RVJEL, so a changed answer would mean that part of the refused
    // profile's rules had reached the policy.
    EXPECT_TRUE(config.policy.Verify("RVJEL")) << "nothing half-applied: " << c.what;
    EXPECT_EQ(config.user, "kept") << c.what;
  }
  // A tab stays a tab in a value, as in a variables file; a byte-order mark may open the file.
  HostConfig config;
  std::string error;
  // The three bytes EF BB BF are the byte-order mark, which must not become part of the first
  // table header. "\\t" reaches the parser as a TOML escape and turns into a real tab.
  ASSERT_TRUE(qxdrm::apps::ReadProfile("\xEF\xBB\xBF[variables]\nX = \"a\\tb\"\n", "p.toml",
                                       config, error))
      << error;
  EXPECT_EQ(config.variables.at("X"), "a\tb");
}

// --user, --policy and --variables each replace their part of the profile and nothing else;
// a bad file among them names the option, and no configuration comes out.
TEST(HostProfile, TheCommandLineGoesOverTheProfilePartByPart) {
  const std::string base = ::testing::TempDir() + "qxdrm-config-" + std::to_string(getpid());
  const std::string profile = base + ".toml", policy = base + ".policy",
                    variables = base + ".variables", bad = base + ".bad";
  // Each file is written through a temporary stream that closes at the end of its statement, so
  // all four are complete before the first load.
  std::ofstream(profile) << "[user]\nname = \"ana\"\ngroup = \"VTA\"\n"
                            "[security]\ndeny = [\"RVJEL\"]\n"
                            "[variables]\n\"MCH:MNJ_Convenio\" = \"1\"\n";
  std::ofstream(policy) << "default allow\n";
  std::ofstream(variables) << "MCH:MNJ_Convenio=0\n";
  std::ofstream(bad) << "default perhaps\n";
  std::string error;

  // The same options are carried through three loads: the profile alone, then all three
  // replacements on top, then a bad policy in place of the good one. Each step depends on what the
  // one before left set.
  HostOptions options;
  options.profile = profile;
  std::optional<HostConfig> config = qxdrm::apps::LoadConfig(options, error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->user, "ana");
  EXPECT_FALSE(config->policy.Verify("RVJEL"));
  EXPECT_EQ(config->variables.at("MCH:MNJ_CONVENIO"), "1");

  options.user = "jos\xC3\xA9";
  options.policy = policy;
  options.variables = variables;
  config = qxdrm::apps::LoadConfig(options, error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->user, "jos\xE9");
  EXPECT_EQ(config->group, "VTA") << "the profile's other parts stay";
  // The policy file replaces the profile's security rules as a whole. Were the two merged, the
  // profile's deny for RVJEL would still hold and this would be false.
  EXPECT_TRUE(config->policy.Verify("RVJEL"));
  EXPECT_EQ(config->variables.at("MCH:MNJ_CONVENIO"), "0");

  // Everything else still names a good file, so the refusal can come from this one alone. Its
  // message puts the option before the file and line.
  options.policy = bad;
  EXPECT_FALSE(qxdrm::apps::LoadConfig(options, error));
  EXPECT_NE(error.find("--policy: " + bad + ":1: "), std::string::npos) << error;
  for (const std::string& file : {profile, policy, variables, bad}) std::remove(file.c_str());
}

// A variables file of many lines is read and put in force in one pass each: the set in force
// is built once, not copied again for every variable (which took 25 s for 40,000 lines). How
// long it takes is bench/'s (host_start_bench).
TEST(HostConfig, ManyVariablesArePutInForceAtOnce) {
  const std::string path = ::testing::TempDir() + "qxdrm-variables-" + std::to_string(getpid());
  {
    // The inner block closes the stream, so the last buffered lines are on disk before LoadConfig
    // reads them.
    std::ofstream out(path);
    // Names run from VAR:0 to VAR:99999, all different, so the size checked below also shows that
    // no line was lost.
    for (int i = 0; i < 100000; ++i) out << "VAR:" << i << "=" << i << "\n";
  }
  HostOptions options;
  options.variables = path;
  std::string error;
  const std::optional<HostConfig> config = qxdrm::apps::LoadConfig(options, error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->variables.size(), 100000u);
  // Read just before the call and compared by difference, since earlier changes in the same
  // process may already have been counted.
  const std::uint64_t before = qx::siblings::qxrb::VariableChanges();
  qxdrm::apps::ApplyConfig(*config, "");
  EXPECT_EQ(qx::siblings::qxrb::VariableChanges(), before + 1) << "the set in force was built more than once";
  std::remove(path.c_str());
}

TEST(HostScript, ReadsEachStepAndRefusesABadLineNamingIt) {
  std::string error;
  const auto steps = qxdrm::apps::ParseScript(
      "\xEF\xBB\xBF# comment, after a byte-order mark\n"
      "\n"
      "  wait window Facturacion within 3s\n"
      "type \"liqui da\"\n"
      "key Enter\n"
      "select ?LIST2 \"Liquidación\"\n"
      "expect no row \"Say \\\"hi\\\"\" within 200ms\r\n"
      "event 400h no-trigger\n"
      "expect rows 7 38\n"
      "expand ?LIST1 Facturacion\n",
      "s.qxs", error);
  ASSERT_TRUE(steps) << error;
  // Must hold before the steps are indexed below, up to [7].
  ASSERT_EQ(steps->size(), 8u);
  using Kind = qxdrm::apps::ScriptStep::Kind;
  using What = qxdrm::apps::ScriptStep::What;
  EXPECT_EQ((*steps)[0].kind, Kind::kWait);
  EXPECT_EQ((*steps)[0].what, What::kWindow);
  EXPECT_EQ((*steps)[0].within, std::chrono::seconds(3));
  EXPECT_EQ((*steps)[0].line, 3);
  // The quotes are taken off and the blank inside them kept, so the two words make one argument.
  EXPECT_EQ((*steps)[1].arguments, std::vector<std::string>{"liqui da"});
  // Script text stays in UTF-8, unlike the names in a profile, which are converted when read.
  EXPECT_EQ((*steps)[3].arguments, (std::vector<std::string>{"?LIST2", "Liquidación"}));
  // "no" sets negated, and "expect", as against "wait", sets expectation; the condition itself is
  // parsed the same way for both.
  EXPECT_TRUE((*steps)[4].negated && (*steps)[4].expectation);
  EXPECT_EQ((*steps)[4].arguments, std::vector<std::string>{"Say \"hi\""});
  EXPECT_EQ((*steps)[4].within, std::chrono::milliseconds(200));
  // The count comes last: in "expect rows 7 38" the control is 7 and 38 is the number of rows.
  EXPECT_EQ((*steps)[6].number, 38);
  EXPECT_EQ((*steps)[7].kind, Kind::kExpand);
  EXPECT_EQ((*steps)[7].arguments, (std::vector<std::string>{"?LIST1", "Facturacion"}));

  struct Case {
    std::string text;
    std::string message;
  };
  const std::string long_word = "dance" + std::string(2000, 'x');
  // The expected cut comes from the echo function itself, so the row follows its limit if that
  // changes. The message holds the result twice, once for the word and once for the line, as the
  // line is that one word.
  const std::string cut = qx::Echo(long_word);
  // Timeouts are tried on both sides of the range 1 to 600 seconds, with 0s and 601s. Words left
  // over are refused, not ignored, as in "close now", and so are missing ones, as in "expect rows
  // 7".
  const Case cases[] = {
      {"dance\n", "s.qxs:1: unknown command 'dance' in 'dance'"},
      // What the script holds is echoed escaped and cut, never raw.
      {"dance\x1b[2J\n", "s.qxs:1: unknown command 'dance\\x1B[2J' in 'dance\\x1B[2J'"},
      {long_word + "\n", "s.qxs:1: unknown command '" + cut + "' in '" + cut + "'"},
      {"\nkey Ctrl+Q\n", "s.qxs:2: unknown key 'Ctrl+Q' (known: Enter"},
      {"type \"open\n", "s.qxs:1: a quoted text is not closed"},
      {"type \"a\"b\n", "s.qxs:1: a quoted text runs into the next word"},
      {"wait row\n", "s.qxs:1: expected 'row TEXT' (quote a text with spaces)"},
      {"wait sunrise\n", "s.qxs:1: unknown condition 'sunrise'"},
      {"wait window A within 0s\n", "s.qxs:1: a timeout must be a whole number from 1"},
      {"wait window A within 601s\n", "s.qxs:1: a timeout is at most 600 seconds"},
      {"key Enter within 3s\n", "s.qxs:1: 'within' belongs to wait and expect"},
      {"event 401h\n", "s.qxs:1: the host posts only events 400h and 99999"},
      {"event 400h maybe\n", "s.qxs:1: expected 'trigger' or 'no-trigger' after 400h"},
      {"answer perhaps\n", "s.qxs:1: unknown button 'perhaps'"},
      {"resize 300 -1\n", "s.qxs:1: a height must be a whole number from 1, not '-1'"},
      {"expect rows 7\n", "s.qxs:1: expected 'rows CONTROL N'"},
      {"open window\n", "s.qxs:1: expected 'open menu'"},
      {"close now\n", "s.qxs:1: expected 'close'"},
      {"collapse ?LIST1\n", "s.qxs:1: expected 'collapse CONTROL ROW'"},
  };
  for (const Case& c : cases) {
    // error is shared by all rows, so a refusal that set no message would leave the previous row's
    // text there and fail the search below.
    EXPECT_FALSE(qxdrm::apps::ParseScript(c.text, "s.qxs", error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n" << error;
    // The long row has a word of 5 + 2000 characters, named twice in its message: uncut, that
    // would be over 4000.
    EXPECT_LT(error.size(), 300u) << "the message repeats the whole line";
  }
}

}  // namespace
