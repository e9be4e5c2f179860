/*
 * Turns INI text into a list of classified lines, looks entries up in it and edits it, then joins
 * the lines back into text. Parse splits the content and hands each line to Classify, which keeps
 * the raw text beside the trimmed name and value; lookups use the latter, Text writes only the
 * former. Lines made by Update pass through Classify too, so both views of a line agree.
 * CheckEntry guards the way in: it refuses what Classify would read back differently.
 */
#include "ini_document.h"

#include "qx/cp1252.h"

namespace gh71 {
namespace {

// A carriage return is not among these, which is why Classify removes it before trimming.
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
  const std::size_t begin = s.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return {};
  const std::size_t end = s.find_last_not_of(kBlanks);
  return s.substr(begin, end - begin + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && qx::cp1252::Upper(a) == qx::cp1252::Upper(b);
}

bool HasSurroundingBlanks(std::string_view s) { return Trim(s).size() != s.size(); }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// Starts as malformed and changes only on a full match, so "[abc" without a bracket to close it,
// or "=x" without a key, stays malformed.
IniDocument::Line IniDocument::Classify(std::string text) {
  Line line{{}, Kind::kMalformed, {}, {}};
  std::string_view content(text);
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  content = Trim(content);
  if (content.empty()) {
    line.kind = Kind::kBlank;
  } else if (content.front() == ';' || content.front() == '#') {
    line.kind = Kind::kComment;
  } else if (content.front() == '[') {
    // The first "]" ends the name and the rest of the line is ignored: "[ A ] x" gives the section
    // "A".
    const std::size_t close = content.find(']');
    if (close != std::string_view::npos) {
      line.kind = Kind::kSection;
      line.name = std::string(Trim(content.substr(1, close - 1)));
    }
  } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
    // Split at the first "=", so "a = b=c" has the key "a" and the value "b=c".
    const std::string_view key = Trim(content.substr(0, equals));
    if (!key.empty()) {
      line.kind = Kind::kEntry;
      line.name = std::string(key);
      line.value = std::string(Trim(content.substr(equals + 1)));
    }
  }
  line.text = std::move(text);  // last: `content` views it
  return line;
}

IniDocument IniDocument::Parse(std::string_view content) {
  IniDocument document;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = content.find('\n', at);
    // A last line without a newline still counts. Content that ends in a newline adds no empty
    // line after it: "a=1\n" gives one line.
    if (end == std::string_view::npos) end = content.size();
    document.lines_.push_back(Classify(std::string(content.substr(at, end - at))));
    at = end + 1;
  }
  if (!document.lines_.empty()) {
    const std::string& first = document.lines_.front().text;
    document.crlf_ = !first.empty() && first.back() == '\r';
  }
  return document;
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && SameName(lines_[i].name, section)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Fetch(std::string_view section,
                                              std::string_view key) const {
  const std::optional<std::size_t> header = FindSection(section);
  if (!header) return std::nullopt;
  // The search ends at the next header, so entries under a second header of the same name are not
  // found.
  for (std::size_t i = *header + 1; i < lines_.size() && lines_[i].kind != Kind::kSection; ++i) {
    if (lines_[i].kind == Kind::kEntry && SameName(lines_[i].name, key)) return lines_[i].value;
  }
  return std::nullopt;
}

IniDocument::Line IniDocument::EntryLine(std::string_view key, std::string_view value) const {
  std::string text;
  text.append(key).append("=").append(value);
  if (crlf_) text += '\r';
  return Classify(std::move(text));
}

void IniDocument::Update(std::string_view section, std::string_view key, std::string_view value) {
  const std::optional<std::size_t> header = FindSection(section);
  if (!header) {
    // One blank line sets the new section apart, unless the document is empty or already ends in a
    // blank line.
    if (!lines_.empty() && lines_.back().kind != Kind::kBlank) {
      lines_.push_back(Classify(crlf_ ? "\r" : ""));
    }
    std::string text = "[" + std::string(section) + "]";
    if (crlf_) text += '\r';
    lines_.push_back(Classify(std::move(text)));
    lines_.push_back(EntryLine(key, value));
    return;
  }
  // The entry goes after the last line of its section that is not blank, so that the blank
  // lines between sections stay where they are.
  std::size_t insert_at = *header + 1;
  for (std::size_t i = *header + 1; i < lines_.size() && lines_[i].kind != Kind::kSection; ++i) {
    // The line is rebuilt without blanks around "=": "Key = old" becomes "Key=new".
    if (lines_[i].kind == Kind::kEntry && SameName(lines_[i].name, key)) {
      // Keeps the key as the file spells it.
      lines_[i] = EntryLine(lines_[i].name, value);
      return;
    }
    // With a header at 0, an entry at 1, a blank at 2 and the next header at 3, this ends at 2, so
    // the new entry lands before the blank.
    if (lines_[i].kind != Kind::kBlank) insert_at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), EntryLine(key, value));
}

std::string IniDocument::Text() const {
  std::string text;
  // A last line that was read without a newline gains one here.
  for (const Line& line : lines_) text.append(line.text).append("\n");
  return text;
}

std::optional<std::string> CheckEntry(std::string_view section, std::string_view key,
                                      std::string_view value) {
  if (section.empty()) return "the section name is empty";
  // "a]b" would read back as the section "a".
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos) {
    return "the section name holds a line break or \"]\"";
  }
  if (HasSurroundingBlanks(section)) return "the section name begins or ends with a blank";
  if (key.empty()) return "the key is empty";
  // The key "a=b" with the value "c" would read back as the key "a" with the value "b=c".
  if (HasLineBreak(key) || key.find('=') != std::string_view::npos) {
    return "the key holds a line break or \"=\"";
  }
  // Classify looks at the first character before it looks for "=", so such a line would become a
  // comment or a header. The emptiness test above makes front() valid.
  if (key.front() == ';' || key.front() == '#' || key.front() == '[') {
    return "the key begins with \";\", \"#\" or \"[\"";
  }
  if (HasSurroundingBlanks(key)) return "the key begins or ends with a blank";
  if (HasLineBreak(value)) return "the value holds a line break";
  // An empty value passes: "k=" reads back as an empty string, which differs from the nullopt of a
  // missing entry.
  if (HasSurroundingBlanks(value)) return "the value begins or ends with a blank";
  return std::nullopt;
}

}  // namespace gh71
