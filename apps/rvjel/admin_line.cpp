/*
 * Trims views of the caller's text from the front: the name and one separator go first, then the
 * rest is cut into owned strings.
 */
#include "admin_line.h"

namespace qxdrm::rvjel {

std::string_view AfterProgramName(std::string_view command_line) {
  std::size_t end = 0;
  if (!command_line.empty() && command_line[0] == '"') {
    const std::size_t quote = command_line.find('"', 1);
    // An unclosed quote makes the whole line the name, so nothing is left.
    end = quote == std::string_view::npos ? command_line.size() : quote + 1;
  } else {
    end = command_line.find_first_of(" \t");
    if (end == std::string_view::npos) end = command_line.size();
  }
  command_line.remove_prefix(end);
  if (!command_line.empty() && (command_line[0] == ' ' || command_line[0] == '\t')) {
    command_line.remove_prefix(1);
  }
  return command_line;
}

std::vector<std::string> SplitAtCommas(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    // Without a comma, npos makes substr take the rest: "a,,b" gives "a", "", "b".
    fields.emplace_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

}  // namespace qxdrm::rvjel
