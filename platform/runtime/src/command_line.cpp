// Splitting a command line the way the Windows C runtime builds a program's arguments.
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/program.h"

namespace qx::runtime {
namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  // The receiving program sees a C string: nothing after a zero byte reaches it.
  const std::string_view line = command_line.substr(0, command_line.find('\0'));
  const std::size_t end = line.size();
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at < end && IsBlank(line[at])) ++at;
  if (at == end) return arguments;

  // The program's name: a path, so quotes only group and backslashes are its own.
  std::string program;
  bool quoted = false;
  for (; at < end && (quoted || !IsBlank(line[at])); ++at) {
    if (line[at] == '"') {
      quoted = !quoted;
    } else {
      program += line[at];
    }
  }
  arguments.push_back(std::move(program));

  for (;;) {
    while (at < end && IsBlank(line[at])) ++at;
    if (at == end) break;
    std::string argument;
    quoted = false;
    while (at < end && (quoted || !IsBlank(line[at]))) {
      if (line[at] == '\\') {
        std::size_t backslashes = 0;
        for (; at < end && line[at] == '\\'; ++at) ++backslashes;
        if (at < end && line[at] == '"') {
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            argument += '"';
            ++at;
          }
          // With an even count the quote keeps its meaning and is read next.
        } else {
          argument.append(backslashes, '\\');
        }
      } else if (line[at] == '"') {
        if (quoted && at + 1 < end && line[at + 1] == '"') {
          argument += '"';
          at += 2;
        } else {
          quoted = !quoted;
          ++at;
        }
      } else {
        argument += line[at++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace qx::runtime
