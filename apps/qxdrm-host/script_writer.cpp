#include "script_writer.h"

namespace qxdrm::apps {

std::optional<std::string> ScriptWord(std::string_view text) {
  bool quote = text.empty() || text.front() == '#' || text.front() == '"';
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return std::nullopt;
    if (c == 0x7F) return std::nullopt;
    quote = quote || c == ' ' || c == '\t' || c == '"' || c == '\\';
  }
  if (!quote) return std::string(text);
  std::string word = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') word += '\\';
    word += c;
  }
  return word + '"';
}

std::optional<std::string> ScriptLine(std::string_view command, std::initializer_list<std::string_view> words) {
  std::string line(command);
  for (const std::string_view w : words) {
    const std::optional<std::string> word = ScriptWord(w);
    if (!word) return std::nullopt;
    line += ' ' + *word;
  }
  return line + '\n';
}

}  // namespace qxdrm::apps
