// The manual page and the bash completion against --help: the page names every option --help
// names, in the same order, with the same argument, and each option's paragraph opens with the
// text --help gives it; the completion offers the same options and files after those that take
// a file. The pages render with man -l and no warning.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using qx::testing::Outcome;
using qx::testing::ReadFile;

struct HelpOption {
  std::string tag;          // "-h, --help", "--profile FILE"
  std::string description;  // what --help says of it
  bool operator==(const HelpOption&) const = default;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The options of --help: "  -h,--help   Print ..." a line, up to the blank line after them.
std::vector<HelpOption> HelpOptions() {
  const Outcome help = qx::testing::RunProgram({QXDRM_HOST, "--help"});
  EXPECT_EQ(help.exit_code, 0) << help.output;
  std::vector<HelpOption> options;
  bool in_options = false;
  const std::regex option(R"(^\s+(-\S*(?: [A-Z]+)?)\s{2,}(\S.*)$)");
  for (const std::string& line : Lines(help.output)) {
    if (line == "Options:") {
      in_options = true;
    } else if (in_options && line.empty()) {
      break;
    } else if (std::smatch m; in_options && std::regex_match(line, m, option)) {
      options.push_back({std::regex_replace(m[1].str(), std::regex(","), ", "), m[2].str()});
    } else if (in_options) {
      ADD_FAILURE() << "a line of --help's options that is not one: " << line;
    }
  }
  return options;
}

// A roff line as it reads: its font macro's arguments joined (alternating fonts join without a
// space, .B with one), font changes dropped, "\-" a hyphen.
std::string Plain(const std::string& line) {
  std::string text = line;
  std::smatch m;
  if (std::regex_match(line, m, std::regex(R"(^\.(B|I|BR|BI|IR|RB|RI|IB)\s+(.*)$)"))) {
    std::vector<std::string> words;
    const std::regex word(R"re("([^"]*)"|(\S+))re");
    const std::string arguments = m[2].str();
    for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), word);
         it != std::sregex_iterator(); ++it) {
      words.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    }
    text.clear();
    const std::string separator = m[1].length() == 1 ? " " : "";
    for (const std::string& w : words) text += (text.empty() ? "" : separator) + w;
  }
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The options of the page's OPTIONS section: each .TP's tag, and the line after it.
std::vector<HelpOption> PageOptions() {
  const std::vector<std::string> lines = Lines(ReadFile(QXDRM_MANUAL));
  std::vector<HelpOption> options;
  bool in_options = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0) in_options = lines[i] == ".SH OPTIONS";
    if (in_options && lines[i] == ".TP" && i + 2 < lines.size()) {
      options.push_back({Plain(lines[i + 1]), Plain(lines[i + 2])});
    }
  }
  return options;
}

TEST(ManualPage, NamesEveryOptionOfHelpInOrderOpeningWithItsHelpText) {
  std::vector<HelpOption> help = HelpOptions();
  ASSERT_GE(help.size(), 14u) << "--help lists fewer options than the host has";
  // The page's sentences end with a full stop where --help's do not.
  for (HelpOption& option : help) {
    if (option.description.back() != '.') option.description += '.';
  }
  const std::vector<HelpOption> page = PageOptions();
  ASSERT_EQ(page.size(), help.size());
  for (std::size_t i = 0; i < help.size(); ++i) {
    EXPECT_EQ(page[i].tag, help[i].tag) << "option " << i + 1;
    EXPECT_EQ(page[i].description, help[i].description) << help[i].tag;
  }
}

TEST(ManualPage, CarriesTheVersionOfTheProgram) {
  const Outcome version = qx::testing::RunProgram({QXDRM_HOST, "--version"});
  ASSERT_EQ(version.output, "qxdrm-host " QXDRM_VERSION "\n");
  EXPECT_NE(ReadFile(QXDRM_MANUAL).find("\n.TH QXDRM-HOST 1 \"\" \"qxdrm " QXDRM_VERSION "\""),
            std::string::npos);
}

TEST(ManualPage, RendersWithManAndNoWarning) {
  struct Case {
    std::string page;
    std::string heading;
  };
  const Case cases[] = {{QXDRM_MANUAL, "QXDRM-HOST(1)"}, {QXDRM_RVJEL_MANUAL, "RVJEL.EXE(1)"}};
  for (const Case& c : cases) {
    // man writes its warnings to standard error; here both come back together, so the
    // warnings alone are asked for first.
    const Outcome warnings = qx::testing::RunProgram(
        {"/bin/sh", "-c", "man --warnings -l '" + c.page + "' 2>&1 >/dev/null"}, std::chrono::seconds(30),
        {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(warnings.exit_code, 0) << c.page;
    EXPECT_EQ(warnings.output, "") << c.page;
    const Outcome shown = qx::testing::RunProgram({"man", "-P", "cat", "-l", c.page}, std::chrono::seconds(30),
                                                  {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(shown.exit_code, 0) << shown.output;
    EXPECT_EQ(shown.output.rfind(c.heading, 0), 0u) << shown.output;
  }
}

// The completion's words: its list of options, and the options after which it offers files.
TEST(BashCompletion, OffersTheOptionsOfHelpAndFilesAfterThoseThatTakeOne) {
  std::set<std::string> names, file_options;
  for (const HelpOption& option : HelpOptions()) {
    std::smatch m;
    const std::regex name(R"(-[-a-z]+)");
    for (auto it = std::sregex_iterator(option.tag.begin(), option.tag.end(), name);
         it != std::sregex_iterator(); ++it) {
      names.insert(it->str());
    }
    if (option.tag.ends_with(" FILE")) file_options.insert(option.tag.substr(0, option.tag.size() - 5));
  }
  const std::string script = ReadFile(QXDRM_COMPLETION);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(script, m, std::regex(R"re(local options="([^"]*)")re")));
  std::set<std::string> offered;
  std::istringstream words(m[1].str());
  for (std::string w; words >> w;) offered.insert(w);
  EXPECT_EQ(offered, names);
  std::set<std::string> completed_with_files;
  const std::regex branch(R"(^\s+([-a-z |]+)\) _qxdrm_host_files)");
  for (const std::string& line : Lines(script)) {
    if (std::smatch b; std::regex_search(line, b, branch)) {
      std::istringstream patterns(std::regex_replace(b[1].str(), std::regex(R"(\|)"), " "));
      for (std::string p; patterns >> p;) completed_with_files.insert(p);
    }
  }
  EXPECT_EQ(completed_with_files, file_options);
}

}  // namespace
