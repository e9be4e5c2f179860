// The manual page and the bash completion against --help: the page names every option --help
// names, in the same order, with the same argument, and each option's paragraph opens with the
// text --help gives it; the completion offers the same options and files after those that take
// a file. The pages render with man -l and no warning.
#include <gtest/gtest.h>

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

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The options of --help: "  -h,--help   Print ..." a line (the tag, two blanks or more, the
// text), up to the blank line after them.
std::vector<HelpOption> HelpOptions() {
  const Outcome help = qx::testing::RunProgram({QXDRM_HOST, "--help"});
  EXPECT_EQ(help.exit_code, 0) << help.output;
  std::vector<HelpOption> options;
  bool in_options = false;
  for (const std::string& line : Lines(help.output)) {
    if (line == "Options:") {
      in_options = true;
      continue;
    }
    if (!in_options) continue;
    if (line.empty()) break;
    const std::size_t gap = line.find("  ", 2);
    const std::size_t text = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    if (line.rfind("  -", 0) != 0 || text == std::string::npos) {
      ADD_FAILURE() << "a line of --help's options that is not one: " << line;
      continue;
    }
    options.push_back({Replace(line.substr(2, gap - 2), ",", ", "), line.substr(text)});
  }
  return options;
}

// A roff line as it reads: its font macro's arguments joined (alternating fonts join without a
// space, .B and .I with one), font changes dropped, "\-" a hyphen.
std::string Plain(const std::string& line) {
  std::string text = line;
  const std::size_t blank = line.find(' ');
  const std::string macro = line.substr(0, blank);
  static const std::set<std::string> kFontMacros = {".B", ".I", ".BR", ".BI", ".IR", ".RB", ".RI", ".IB"};
  if (kFontMacros.contains(macro) && blank != std::string::npos) {
    std::vector<std::string> arguments;
    for (std::size_t at = line.find_first_not_of(' ', blank); at != std::string::npos;
         at = line.find_first_not_of(' ', at)) {
      const bool quoted = line[at] == '"';
      const std::size_t end = quoted ? line.find('"', at + 1) : line.find(' ', at);
      arguments.push_back(quoted ? line.substr(at + 1, end - at - 1) : line.substr(at, end - at));
      at = end == std::string::npos ? end : end + (quoted ? 1 : 0);
    }
    text.clear();
    const std::string separator = macro.size() == 2 ? " " : "";
    for (const std::string& a : arguments) text += (text.empty() ? "" : separator) + a;
  }
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) text = Replace(text, font, "");
  return Replace(text, "\\-", "-");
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
    for (const std::string& word : Words(Replace(option.tag, ",", " "))) {
      if (word.front() == '-') names.insert(word);
    }
    if (option.tag.ends_with(" FILE")) file_options.insert(option.tag.substr(0, option.tag.size() - 5));
  }
  const std::string script = ReadFile(QXDRM_COMPLETION);
  const std::string list = "local options=\"";
  const std::size_t from = script.find(list);
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = script.find('"', from + list.size());
  const std::vector<std::string> offered = Words(script.substr(from + list.size(), to - from - list.size()));
  EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), names);
  // The branches of its case that offer files: "    --policy | --journal) _qxdrm_host_files".
  std::set<std::string> completed_with_files;
  for (const std::string& line : Lines(script)) {
    const std::size_t branch = line.find(") _qxdrm_host_files");
    if (branch == std::string::npos) continue;
    for (const std::string& pattern : Words(Replace(line.substr(0, branch), "|", " "))) {
      completed_with_files.insert(pattern);
    }
  }
  EXPECT_EQ(completed_with_files, file_options);
}

}  // namespace
