#include <algorithm>

#include "qx/cp1252.h"
#include "qx/echo.h"
#include "qx/unseen.h"
#include "qx/utf8.h"
#include "support.h"

namespace qx::siblings::detail {
namespace {

constexpr std::string_view kSpaces = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(kSpaces);
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(kSpaces);
  return text.substr(begin, end - begin + 1);
}

// Longer than any rule needs: a key has 255 characters at most.
constexpr std::size_t kLongestLine = 1024;

// The Windows-1252 form of a line, or why it is refused: not valid UTF-8, a character the code
// page lacks (FromUtf8 would turn either into a "?" that nobody wrote), or one that nobody sees
// or that changes nothing a rule could match (a control character, a no-break space).
std::optional<std::string> ToCp1252(std::string_view utf8, std::string& fault) {
  if (utf8.size() > kLongestLine) {
    fault = "the line is " + std::to_string(utf8.size()) + " bytes long, more than " +
            std::to_string(kLongestLine);
    return std::nullopt;
  }
  std::string out;
  std::size_t column = 1;
  for (std::size_t at = 0; at < utf8.size(); ++column) {
    const Utf8Step step = DecodeUtf8(utf8, at);
    const std::string where = " at column " + std::to_string(column);
    if (!step.ok) {
      fault = "not UTF-8" + where;
      return std::nullopt;
    }
    const char32_t c = step.code_point;
    if (const std::string_view unseen = UnseenCharacter(c); !unseen.empty()) {
      fault = std::string(unseen) + where;
      return std::nullopt;
    }
    const int byte = cp1252::FromCodePoint(c);
    if (byte < 0) {
      fault = "a character that Windows-1252 lacks" + where;
      return std::nullopt;
    }
    out += static_cast<char>(byte);
    at += step.length;
  }
  return out;
}

}  // namespace

std::optional<std::vector<ConfigLine>> ReadConfigLines(std::string_view utf8_text,
                                                       std::string_view source,
                                                       std::string& error) {
  std::vector<ConfigLine> lines;
  int number = 0;
  for (std::size_t at = 0; at < utf8_text.size();) {
    std::size_t end = utf8_text.find('\n', at);
    if (end == std::string_view::npos) end = utf8_text.size();
    std::string_view raw = utf8_text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    // A byte-order mark may open the text, as some editors write one.
    if (number == 1 && raw.starts_with(kByteOrderMark)) raw.remove_prefix(kByteOrderMark.size());

    std::string fault;
    const std::optional<std::string> text = ToCp1252(raw, fault);
    if (!text) {
      error = EchoName(source) + ":" + std::to_string(number) + ": " + fault + " in '" +
              Echo(raw) + "'";
      return std::nullopt;
    }
    const std::string_view rule = Trim(*text);
    if (rule.empty() || rule.front() == '#') continue;
    lines.push_back({number, std::string(rule), std::string(Trim(raw))});
  }
  return lines;
}

std::string LineError(std::string_view source, const ConfigLine& line, std::string_view what) {
  return EchoName(source) + ":" + std::to_string(line.number) + ": " + std::string(what) +
         " in '" + Echo(line.utf8) + "'";
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = text.find_first_not_of(kSpaces); at != std::string_view::npos;
       at = text.find_first_not_of(kSpaces, at)) {
    const std::size_t end = std::min(text.find_first_of(kSpaces, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace qx::siblings::detail
