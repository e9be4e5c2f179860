// Command lines: the line the menu hands a program, cut into the program and its one
// argument, the folders it is looked for in, and the host program's own arguments.
//
// Input: the program line, then after a zero byte the program folder, then PATH, then the
// host's arguments, each after a zero byte of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "host_options.h"
#include "qx/runtime/program.h"

namespace {

std::vector<std::string_view> Pieces(std::string_view input) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t zero = input.find('\0');
    pieces.push_back(input.substr(0, zero));
    if (zero == std::string_view::npos) return pieces;
    input.remove_prefix(zero + 1);
  }
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> pieces = Pieces(input);

  // The whole input is one line as well: what follows the zero byte never counts.
  const std::optional<qx::runtime::ProgramLine> line = qx::runtime::SplitProgramLine(input);
  QX_FUZZ_CHECK(line == qx::runtime::SplitProgramLine(pieces[0]));
  bool only_blanks = true;
  for (char c : pieces[0]) only_blanks = only_blanks && Blank(c);
  QX_FUZZ_CHECK(line.has_value() != only_blanks);
  if (line) {
    QX_FUZZ_CHECK(!line->program.empty());
    for (char c : line->program) QX_FUZZ_CHECK(!Blank(c) && c != '\0');
    QX_FUZZ_CHECK(line->argument.find('\0') == std::string::npos);
    QX_FUZZ_CHECK(line->argument.empty() || line->argument.back() != ' ');
    QX_FUZZ_CHECK(pieces[0].find(line->program) != std::string_view::npos);
    QX_FUZZ_CHECK(pieces[0].find(line->argument) != std::string_view::npos);

    // Never a relative folder, never a name that climbs out of the folder it is put in.
    const std::string_view folder = pieces.size() > 1 ? pieces[1] : std::string_view();
    const std::optional<std::string_view> path =
        pieces.size() > 2 ? std::optional<std::string_view>(pieces[2]) : std::nullopt;
    for (const std::string& candidate :
         qx::runtime::ProgramCandidates(line->program, folder, path)) {
      QX_FUZZ_CHECK(!candidate.empty() && candidate.front() == '/');
      QX_FUZZ_CHECK(candidate.size() >= line->program.size());
      QX_FUZZ_CHECK(candidate.compare(candidate.size() - line->program.size(),
                                      std::string::npos, line->program) == 0);
    }
  }

  // The host's arguments: options to run with, or a text and an exit code, never both.
  const std::vector<std::string_view> arguments(pieces.begin() + std::min<std::size_t>(3, pieces.size()),
                                                pieces.end());
  const qxdrm::apps::CommandLine parsed = qxdrm::apps::ParseCommandLine(arguments);
  if (parsed.options) {
    QX_FUZZ_CHECK(parsed.exit_code == 0 && parsed.output.empty());
  } else {
    QX_FUZZ_CHECK(!parsed.output.empty());
    QX_FUZZ_CHECK(parsed.exit_code == 0 || parsed.exit_code == 2);
  }
  if (parsed.options && parsed.options->user) {
    QX_FUZZ_CHECK(qxdrm::apps::UserNameFault(*parsed.options->user).empty());
  }
  return 0;
}
