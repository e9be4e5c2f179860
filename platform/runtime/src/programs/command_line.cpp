// Cutting a command line into the program's name and its one argument, and the folders a
// program is looked for in. Pure: no file is looked at here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/program.h"

namespace qx::runtime {
namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<ProgramLine> SplitProgramLine(std::string_view command_line) {
  // The receiving program sees a C string: nothing after a zero byte reaches it.
  std::string_view line = command_line.substr(0, command_line.find('\0'));
  std::size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at == line.size()) return std::nullopt;
  std::size_t name_end = at;
  while (name_end < line.size() && !IsBlank(line[name_end])) ++name_end;
  ProgramLine split{std::string(line.substr(at, name_end - at)), {}};
  if (name_end == line.size()) return split;
  // A fixed-width field pads the line with blanks; they are not part of what it says.
  std::string_view rest = line.substr(name_end + 1);
  rest = rest.substr(0, rest.find_last_not_of(' ') + 1);
  split.argument = rest;
  return split;
}

std::vector<std::string> ProgramCandidates(std::string_view name, std::string_view folder,
                                           std::optional<std::string_view> path) {
  std::vector<std::string> candidates;
  if (name.empty()) return candidates;
  if (name.find('/') != std::string_view::npos) {
    if (name.front() == '/') candidates.emplace_back(name);
    return candidates;
  }
  const auto add = [&](std::string_view dir) {
    if (dir.empty() || dir.front() != '/') return;  // the current folder, in one guise or another
    std::string candidate(dir);
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    candidates.push_back(std::move(candidate));
  };
  add(folder);
  if (path) {
    for (std::string_view rest = *path;;) {
      const std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return candidates;
}

}  // namespace qx::runtime
