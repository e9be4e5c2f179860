/*
 * Turns the text of a script into a list of ScriptStep, or into one message saying where and why
 * it was refused. ParseScript cuts the text into lines, Words splits a line into words, and
 * ParseLine picks the kind of step by the first word and checks the rest, handing waits and
 * expectations to Condition. These helpers throw Fail with the bare reason; ParseScript catches it
 * and adds source, line number and the line itself. Nothing is run here. The lookup functions at
 * the end translate key, button and condition names through the same tables that the parser checks
 * against.
 */
#include "script.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "qx/echo.h"
#include "qx/runtime/constants.h"
#include "script_keys.h"

namespace qxdrm::apps {
namespace {

using Kind = ScriptStep::Kind;
using What = ScriptStep::What;

// The conditions a wait or an expectation names, as a script writes them.
constexpr std::pair<std::string_view, What> kConditions[] = {
    {"window", What::kWindow},   {"closed", What::kClosed}, {"hidden", What::kHidden},
    {"shown", What::kShown},     {"row", What::kRow},       {"selected", What::kSelected},
    {"text", What::kText},       {"status", What::kStatus}, {"journal", What::kJournal},
    {"message", What::kMessage}, {"rows", What::kRows},     {"windows", What::kWindows}};

// The keys the runner takes itself, as the host does at the terminal; the window's own keys are
// the ones ScriptKeyPress reads.
constexpr std::string_view kHostKeys[] = {"F5", "F6", "Shift+F6", "Mayús+F6", "F7", "F8", "F9", "F10"};
// ScriptButton and ScriptButtonName pair this list with the numbers below by index, so an entry
// must be added or moved in both at the same place.
constexpr std::string_view kButtons[] = {"ok", "yes", "no", "abort", "retry", "ignore",
                                         "cancel", "help"};
// Their numbers, in the same order.
constexpr std::int32_t kButtonNumbers[] = {
    qx::runtime::button::kOk,    qx::runtime::button::kYes,    qx::runtime::button::kNo,
    qx::runtime::button::kAbort, qx::runtime::button::kRetry,  qx::runtime::button::kIgnore,
    qx::runtime::button::kCancel, qx::runtime::button::kHelp};
// Catches an entry missing from one list, but not two entries in a different order.
static_assert(std::size(kButtons) == std::size(kButtonNumbers));

// The names a step takes, as its message lists them: "a, b, c".
template <std::size_t N>
std::string Listed(const std::string_view (&names)[N]) {
  std::string list;
  for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
  return list;
}

// The reason alone, thrown by the helpers below, which don't know the line they are on.
struct Fail {
  std::string why;
};

// The words of a line; "..." groups words and keeps spaces, \" and \\ inside it are a quote
// and a backslash.
std::vector<std::string> Words(std::string_view line) {
  // `select "List 1" 3` gives three words: select, List 1 and 3. A pair of quotes with nothing
  // inside gives an empty word, which still counts as an argument.
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) return words;
    std::string word;
    // Quotes group only at the start of a word; inside an unquoted one, as in a"b, they are
    // ordinary characters.
    if (line[at] == '"') {
      ++at;
      bool closed = false;
      while (at < line.size()) {
        const char c = line[at++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash before anything else stays as typed, so "C:\temp" needs no doubling. The
        // length test keeps the look at the next character inside the line.
        if (c == '\\' && at < line.size() && (line[at] == '"' || line[at] == '\\')) {
          word += line[at++];
        } else {
          word += c;
        }
      }
      if (!closed) throw Fail{"a quoted text is not closed"};
      // Without this, "a"b would be read as two words although no space parts them.
      if (at < line.size() && line[at] != ' ' && line[at] != '\t') {
        throw Fail{"a quoted text runs into the next word"};
      }
    } else {
      while (at < line.size() && line[at] != ' ' && line[at] != '\t') word += line[at++];
    }
    words.push_back(std::move(word));
  }
}

// The whole word must be a number: "12x", an empty word, "+3" and a value too large for an int are
// refused, as is anything under `lowest`, which is itself allowed.
int Number(const std::string& word, std::string_view what, int lowest) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < lowest) {
    throw Fail{std::string(what) + " must be a whole number from " + std::to_string(lowest) +
               ", not '" + qx::Echo(word) + "'"};
  }
  return value;
}

// Bounds on the arguments after the command, which is not counted. It needs at least the command
// in `words`, or the subtraction would wrap round.
void Count(const std::vector<std::string>& words, std::size_t low, std::size_t high,
           std::string_view form) {
  const std::size_t n = words.size() - 1;
  if (n < low || n > high) throw Fail{"expected '" + std::string(form) + "'"};
}

// A trailing "within SECONDS" (or "within 500ms"), taken off the words.
std::chrono::milliseconds Within(std::vector<std::string>& words) {
  // Without the trailing pair the timeout is 5 seconds and the words stay whole. `wait text Ready
  // within 500ms` gives 500 ms and leaves wait, text, Ready.
  if (words.size() < 3 || words[words.size() - 2] != "within") return std::chrono::seconds(5);
  std::string value = words.back();
  words.resize(words.size() - 2);
  // "ms" is tested before "s" because it ends in s as well. The length tests leave a bare "ms" or
  // "s" as it is, and Number then refuses it.
  const bool ms = value.size() > 2 && value.ends_with("ms");
  if (ms) value.resize(value.size() - 2);
  else if (value.size() > 1 && value.back() == 's') value.pop_back();
  const int n = Number(value, "a timeout", 1);
  // The same ceiling in either unit: 600 seconds or 600000 milliseconds.
  if (n > (ms ? 600000 : 600)) throw Fail{"a timeout is at most 600 seconds"};
  return ms ? std::chrono::milliseconds(n) : std::chrono::seconds(n);
}

// Fills in what a wait or an expectation looks for. It gets the words after `wait`, `expect` or
// `expect no`, so words[0] is the condition's name and `n` below counts only its arguments.
void Condition(ScriptStep& step, std::vector<std::string> words) {
  // words[0] is what to look for.
  if (words.empty()) throw Fail{"expected what to wait for (window, row, text, status, ...)"};
  const auto found = std::find_if(std::begin(kConditions), std::end(kConditions),
                                  [&](const auto& c) { return c.first == words[0]; });
  if (found == std::end(kConditions)) throw Fail{"unknown condition '" + qx::Echo(words[0]) + "'"};
  step.what = found->second;
  const std::string& name = words[0];
  const std::size_t n = words.size() - 1;
  switch (step.what) {
    case What::kClosed:
    case What::kHidden:
    case What::kShown:
      if (n != 0) throw Fail{"expected '" + name + "' alone"};
      break;
    // Without N, `number` keeps the value a new ScriptStep has. Numbers given here start at 1.
    case What::kWindow:
      if (n < 1 || n > 2) throw Fail{"expected 'window TITLE [N]'"};
      step.arguments = {words[1]};
      if (n == 2) step.number = Number(words[2], "a window's number", 1);
      break;
    case What::kRows:
      if (n != 2) throw Fail{"expected 'rows CONTROL N'"};
      step.arguments = {words[1]};
      // 0 is allowed, unlike for a window's number, so a script can check that a list is empty.
      step.number = Number(words[2], "a count of rows", 0);
      break;
    case What::kWindows:
      if (n != 1) throw Fail{"expected 'windows N'"};
      step.number = Number(words[1], "a count of windows", 0);
      break;
    // kNone has no entry in kConditions, so the lookup above cannot yield it; it is listed to keep
    // the switch complete.
    case What::kNone:
    case What::kRow:
    case What::kSelected:
    case What::kText:
    case What::kStatus:
    case What::kJournal:
    case What::kMessage:
      if (n != 1) throw Fail{"expected '" + name + " TEXT' (quote a text with spaces)"};
      step.arguments = {words[1]};
      break;
  }
}

// The steps that take one word and nothing else.
struct OneWordStep {
  std::string_view command;
  Kind kind;
  // Quoted in the message when the number of words is wrong: "expected 'type TEXT'".
  const char* usage;
};
constexpr OneWordStep kOneWordSteps[] = {
    {"type", Kind::kType, "type TEXT"},
    {"click", Kind::kClick, "click CONTROL"},
    {"focus", Kind::kFocus, "focus CONTROL"},
    {"note", Kind::kNote, "note TEXT"},
    {"dump", Kind::kDump, "dump CONTROL"},
};

// Builds the step for one line. `words` must not be empty, which ParseScript ensures by skipping
// blank lines. The step's line number is not set here; ParseScript does that.
ScriptStep ParseLine(std::vector<std::string> words) {
  ScriptStep step;
  const std::string command = words[0];
  // The trailing "within" comes off first, otherwise Condition would count its two words as
  // arguments.
  if (command == "wait" || command == "expect") step.within = Within(words);
  const auto args = [&](std::size_t from) {
    return std::vector<std::string>(words.begin() + static_cast<long>(from), words.end());
  };
  if (command == "wait" || command == "expect") {
    step.kind = Kind::kWait;
    step.expectation = command == "expect";
    std::size_t from = 1;
    // `no` is understood after `expect` only; in `wait no window X` it reaches Condition and is
    // refused as an unknown condition.
    if (step.expectation && words.size() > 1 && words[1] == "no") {
      step.negated = true;
      from = 2;
    }
    Condition(step, args(from));
    return step;
  }
  // Tested before the commands so that `click OK within 3` gets this reason and not a complaint
  // about the number of words.
  if (words.size() >= 2 && words[words.size() - 2] == "within") {
    throw Fail{"'within' belongs to wait and expect"};
  }
  if (command == "window") {
    step.kind = Kind::kWindow;
    Count(words, 1, 2, "window TITLE [N]");
    step.arguments = {words[1]};
    if (words.size() == 3) step.number = Number(words[2], "a window's number", 1);
  } else if (command == "key") {
    step.kind = Kind::kKey;
    Count(words, 1, 1, "key NAME");
    // Checked while parsing, so a misspelt key stops the script before its first step runs.
    if (!IsScriptKey(words[1])) {
      throw Fail{"unknown key '" + qx::Echo(words[1]) +
                 "' (known: Enter, Escape, Tab, Shift+Tab, Up, Down, Left, Right, Home, End, PgUp, PgDn, "
                 "Space, + - *, F4 to F12, Alt+letter, and the names the help gives them)"};
    }
    step.arguments = {words[1]};
  } else if (const auto one = std::find_if(std::begin(kOneWordSteps), std::end(kOneWordSteps),
                                          [&](const OneWordStep& o) { return o.command == command; });
             one != std::end(kOneWordSteps)) {
    step.kind = one->kind;
    Count(words, 1, 1, one->usage);
    step.arguments = {words[1]};
  } else if (command == "select" || command == "double-click" || command == "expand" ||
             command == "collapse") {
    step.kind = command == "select"         ? Kind::kSelect
                : command == "double-click" ? Kind::kDoubleClick
                : command == "expand"       ? Kind::kExpand
                                            : Kind::kCollapse;
    Count(words, 2, 2, command + " CONTROL ROW");
    step.arguments = {words[1], words[2]};
  } else if (command == "answer") {
    step.kind = Kind::kAnswer;
    Count(words, 1, 1, "answer BUTTON");
    bool known = false;
    // The name is kept as text; ScriptButton gives its number.
    for (std::string_view b : kButtons) known = known || b == words[1];
    if (!known) throw Fail{"unknown button '" + qx::Echo(words[1]) + "' (" + Listed(kButtons) + ")"};
    step.arguments = {words[1]};
  } else if (command == "event") {
    step.kind = Kind::kEvent;
    Count(words, 1, 2, "event 400h [trigger|no-trigger] | event 99999");
    // 400h may carry `trigger` or `no-trigger`, or nothing; 99999 stands alone. All the words
    // after the command are kept, so `event 400h trigger` has two arguments.
    const bool user = words[1] == "400h";
    if (!user && words[1] != "99999") throw Fail{"the host posts only events 400h and 99999"};
    if (!user && words.size() == 3) throw Fail{"event 99999 takes nothing more"};
    if (words.size() == 3 && words[2] != "trigger" && words[2] != "no-trigger") {
      throw Fail{"expected 'trigger' or 'no-trigger' after 400h"};
    }
    step.arguments = args(1);
  } else if (command == "resize") {
    step.kind = Kind::kResize;
    Count(words, 2, 2, "resize WIDTH HEIGHT");
    step.arguments = {words[1], words[2]};
    // Called for the check alone: the results are dropped, and the sizes stay in the arguments as
    // texts already known to be whole numbers from 1.
    Number(words[1], "a width", 1);
    Number(words[2], "a height", 1);
  } else if (command == "open") {
    step.kind = Kind::kOpenMenu;
    if (words.size() != 2 || words[1] != "menu") throw Fail{"expected 'open menu'"};
  } else if (command == "close" || command == "quit") {
    step.kind = command == "close" ? Kind::kClose : Kind::kQuit;
    Count(words, 0, 0, command);
  } else {
    throw Fail{"unknown command '" + qx::Echo(command) + "'"};
  }
  return step;
}

}  // namespace

// Accepts what ScriptKeyPress reads as well as the host's own keys, whose spelling must match
// exactly.
bool IsScriptKey(std::string_view name) {
  return ScriptKeyPress(name) ||
         std::find(std::begin(kHostKeys), std::end(kHostKeys), name) != std::end(kHostKeys);
}

// Stops at the first fault and gives nullopt, never the steps read so far. A script with nothing
// but blanks and comments is no fault: it gives an empty list.
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string_view source,
                                                   std::string& error) {
  std::vector<ScriptStep> steps;
  int number = 0;
  // A byte-order mark may open the file, as it may a profile or a policy (editors write one).
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // On a last line without a newline `end` is the text's size, so `at` goes one past it and the
    // loop ends.
    at = end + 1;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++number;
    // Drops the carriage return of a file with Windows line ends, which would otherwise stick to
    // the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    // A # opens a comment only as the first character after the indentation; in `quit # done` it
    // is an argument, and the step is refused.
    if (first == std::string_view::npos || line[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    try {
      std::vector<std::string> words = Words(line);
      ScriptStep step = ParseLine(std::move(words));
      step.line = number;
      steps.push_back(std::move(step));
    } catch (const Fail& fail) {
      // For example "demo.txt:3: unknown command 'clik' in 'clik OK'", with the line's indentation
      // left off.
      error = qx::EchoName(source) + ":" + std::to_string(number) + ": " + fail.why + " in '" +
              qx::Echo(line.substr(first)) + "'";
      return std::nullopt;
    }
    if (end == text.size()) break;
  }
  return steps;
}

// nullopt for a name that is not in the list; names are compared exactly, in small letters.
std::optional<std::int32_t> ScriptButton(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    if (kButtons[i] == name) return kButtonNumbers[i];
  }
  return std::nullopt;
}

// The way back from number to name; a number not in the list gives an empty view. The names are
// constants, so the view stays valid.
std::string_view ScriptButtonName(std::int32_t button) {
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    if (kButtonNumbers[i] == button) return kButtons[i];
  }
  return {};
}

// Reads the parser's own table backwards, so messages use the word a script would. A value without
// an entry, such as kNone, gives an empty view.
std::string_view ConditionName(ScriptStep::What what) {
  for (const auto& [name, w] : kConditions) {
    if (w == what) return name;
  }
  return {};
}

}  // namespace qxdrm::apps
