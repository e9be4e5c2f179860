// The text of an INI file as a list of lines: "[section]" headers, "key=value" entries,
// comments (";" or "#") and blank lines. A line that is none of these is kept verbatim and
// never read, so that rewriting the file loses nothing the user wrote. Section and key names
// compare without regard to case; names and values are read without surrounding blanks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh71 {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view content);

  // The value of the first entry `key` in the first section named `section`.
  std::optional<std::string> Fetch(std::string_view section, std::string_view key) const;
  // Rewrites that entry in place, or adds it at the end of its section, or adds the section
  // at the end of the document. `section`, `key` and `value` must pass CheckEntry.
  void Update(std::string_view section, std::string_view key, std::string_view value);
  // The document as a file: every line as it was read, but for the one Update changed or
  // added, each ended by a newline.
  std::string Text() const;

 private:
  enum class Kind { kBlank, kComment, kSection, kEntry, kMalformed };
  struct Line {
    std::string text;  // verbatim, without its "\n" but with any "\r" before it
    Kind kind;
    std::string name;  // the section of a header, the key of an entry, trimmed
    std::string value;  // of an entry, trimmed
  };
  static Line Classify(std::string text);
  Line EntryLine(std::string_view key, std::string_view value) const;
  // Index of the first header of `section`, or nullopt.
  std::optional<std::size_t> FindSection(std::string_view section) const;

  std::vector<Line> lines_;
  bool crlf_ = false;  // new lines end as the first line of the file did
};

// Why the entry cannot be written so that it reads back as written (names a line break, an
// "=", a bracket, surrounding blanks...), or nullopt when it can.
std::optional<std::string> CheckEntry(std::string_view section, std::string_view key,
                                      std::string_view value);

}  // namespace gh71
