// The host program's command line.
#include "host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qxdrm::apps::HostOptions;
using qxdrm::apps::ParseHostOptions;

TEST(HostOptions, ReadsEachOptionOnceAndNamesWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> arguments;
    // Empty when the command line is refused; error then holds the whole message.
    std::optional<HostOptions> options;
    std::string error;
  };
  // HostOptions is filled by position (policy, variables, user, journal), not in command-line
  // order, so reordering its members would break these rows. An accepted user name stays UTF-8,
  // yet must fit Windows-1252: E4 B8 AD is valid UTF-8 outside that set and FF is not UTF-8 at
  // all, and both get the same message. The last name has 26 + 5 = 31 letters, one past the limit.
  const Case cases[] = {
      {{}, HostOptions{}, ""},
      {{"--user", "ana", "--policy", "p.txt", "--variables", "v.txt", "--journal", "j.log"},
       HostOptions{"p.txt", "v.txt", "ana", "j.log"}, ""},
      {{"--user", "jos\xC3\xA9"}, HostOptions{{}, {}, "jos\xC3\xA9", {}}, ""},
      {{"--list"}, std::nullopt, "unknown option '--list'"},
      {{"--policy"}, std::nullopt, "option '--policy' needs a value"},
      {{"--policy", ""}, std::nullopt, "option '--policy' names no file"},
      {{"--journal", "a", "--journal", "b"}, std::nullopt,
       "option '--journal' is given twice (again with 'b')"},
      {{"--user", "a", "--user", "b"}, std::nullopt, "option '--user' is given twice (again with 'b')"},
      {{"--user", ""}, std::nullopt, "option '--user': the name '' is empty"},
      {{"--user", "ana,admin"}, std::nullopt,
       "option '--user': the name 'ana,admin' has a comma or a space"},
      {{"--user", "a\tb"}, std::nullopt, "option '--user': the name 'a\tb' has a control character"},
      {{"--user", "\xE4\xB8\xAD"}, std::nullopt,
       "option '--user': the name '\xE4\xB8\xAD' has a character outside Windows-1252 or is not UTF-8"},
      {{"--user", "\xFF"}, std::nullopt,
       "option '--user': the name '\xFF' has a character outside Windows-1252 or is not UTF-8"},
      {{"--user", std::string_view("abcdefghijklmnopqrstuvwxyzabcde")}, std::nullopt,
       "option '--user': the name 'abcdefghijklmnopqrstuvwxyzabcde' is longer than 30 characters"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so an accepted command line has to leave it empty.
    std::string error;
    const auto options = ParseHostOptions(c.arguments, error);
    // The empty command line has no first argument to label a failure with.
    const std::string what = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]);
    EXPECT_EQ(options, c.options) << what;
    EXPECT_EQ(error, c.error) << what;
  }
}

}  // namespace
