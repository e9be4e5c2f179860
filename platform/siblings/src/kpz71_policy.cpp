/*
 * Holds the rules that answer three questions: whether a key is allowed, what a switch reads, and
 * what value a control has. Parse turns a line file into a Policy by passing each rule to the same
 * setters that code can call directly, and refuses the whole text at the first fault. Setters and
 * lookups bring names to one form, upper-cased and without trailing spaces, so a rule matches
 * however its name was typed.
 */
#include <map>

#include "qx/echo.h"
#include "qx/siblings/kpz71.h"
#include "qx/utf8.h"
#include "support.h"

namespace qx::siblings::kpz71 {
namespace {

using detail::ConfigLine;
using detail::LineError;

// Where each name of one kind was first given, so that a second rule for it is refused.
using Seen = std::map<std::string, int>;

bool FirstTime(Seen& seen, const std::string& key, std::string_view source,
               const ConfigLine& line, std::string_view what, std::string& error) {
  // emplace leaves an existing entry alone, so on a repeat `it` still holds the line of the first
  // rule, which the message names.
  const auto [it, inserted] = seen.emplace(key, line.number);
  if (!inserted) {
    error = LineError(source, line,
                      std::string(what) + " already given on line " + std::to_string(it->second));
  }
  return inserted;
}

}  // namespace

std::string Policy::Key(std::string_view text) { return detail::NameKey(text); }

namespace {
// `control` must already be a key; only the group is normalised here. SAVE with group "adm " gives
// "SAVE|ADM", and without a group just "SAVE".
std::string ControlKey(const std::string& control, std::string_view group) {
  return group.empty() ? control : control + "|" + detail::NameKey(group);
}
}  // namespace

void Policy::SetSwitch(std::string_view procedimiento, std::string_view value,
                       std::optional<std::string_view> second) {
  // A second call for the same name replaces both values; only Parse refuses repeats.
  switches_[Key(procedimiento)] = {std::string(value),
                                   second ? std::optional<std::string>(*second) : std::nullopt};
}

void Policy::SetControl(std::string_view control, std::string_view value,
                        std::string_view group) {
  controls_[ControlKey(Key(control), group)] = std::string(qx::Text<2>(value).View());
}

bool Policy::Verify(std::string_view key) const {
  // With no key rules the default answers at once, and no lookup key is built.
  if (keys_.empty()) return allow_by_default_;
  const auto it = keys_.find(detail::NameKeyView(key).View());
  return it == keys_.end() ? allow_by_default_ : it->second;
}

std::string Policy::Switch(std::string_view procedimiento, int reading) const {
  if (switches_.empty()) return std::string();
  const auto it = switches_.find(detail::NameKeyView(procedimiento).View());
  if (it == switches_.end()) return std::string();
  const auto& [first, second] = it->second;
  // Odd readings give the first value and even ones the second, when there is one: with A and B,
  // readings 1, 2, 3 give A, B, A.
  return reading % 2 == 0 && second ? *second : first;
}

std::string Policy::Control(std::string_view control, std::string_view group) const {
  const std::string key = Key(control);
  // A rule for the group wins; failing that, the rule given without a group answers, and with
  // neither the result is empty.
  if (!group.empty()) {
    if (const auto it = controls_.find(ControlKey(key, group)); it != controls_.end()) {
      return it->second;
    }
  }
  const auto it = controls_.find(key);
  return it == controls_.end() ? std::string() : it->second;
}

std::optional<Policy> Policy::Parse(std::string_view utf8_text, std::string_view source,
                                    std::string& error) {
  const std::optional<std::vector<ConfigLine>> lines =
      detail::ReadConfigLines(utf8_text, source, error);
  if (!lines) return std::nullopt;

  Policy policy;
  // One record per kind, so a key and a switch may share a name.
  Seen defaults, keys, switches, controls;
  for (const ConfigLine& line : *lines) {
    const std::vector<std::string_view> words = detail::Words(line.text);
    // front() needs at least one word, which holds because ReadConfigLines skips blank lines. The
    // words are views into line.text and last as long as `lines`.
    const std::string_view rule = words.front();
    const auto expect = [&](std::size_t count, std::string_view form) {
      if (words.size() == count) return true;
      error = LineError(source, line, "expected '" + std::string(form) + "'");
      return false;
    };
    if (rule == "default") {
      if (!expect(2, "default allow|deny")) return std::nullopt;
      if (words[1] != "allow" && words[1] != "deny") {
        error = LineError(source, line, "default must be allow or deny");
        return std::nullopt;
      }
      // The default has no name, so one fixed key is enough to catch a second such rule.
      if (!FirstTime(defaults, "", source, line, "default", error)) return std::nullopt;
      policy.SetDefault(words[1] == "allow");
    } else if (rule == "allow" || rule == "deny") {
      if (!expect(2, std::string(rule) + " KEY")) return std::nullopt;
      if (!FirstTime(keys, Key(words[1]), source, line, "key", error)) return std::nullopt;
      if (rule == "allow") {
        policy.Allow(words[1]);
      } else {
        policy.Deny(words[1]);
      }
    } else if (rule == "switch") {
      // Four words pass at once; any other count goes to expect, which accepts three and otherwise
      // sets the error.
      if (words.size() != 4 && !expect(3, "switch PROCEDURE VALUE [SECOND]")) return std::nullopt;
      if (!FirstTime(switches, Key(words[1]), source, line, "switch", error)) {
        return std::nullopt;
      }
      policy.SetSwitch(words[1], words[2],
                       words.size() == 4 ? std::optional(words[3]) : std::nullopt);
    } else if (rule == "control") {
      if (words.size() != 4 && !expect(3, "control NAME VALUE [GROUP]")) return std::nullopt;
      // The text is Windows-1252, one byte per character, so size() counts characters. The limit
      // matches the Text<2> that SetControl goes through.
      if (words[2].size() > 2) {
        error = LineError(source, line, "a control's value has one or two characters");
        return std::nullopt;
      }
      const std::string_view group = words.size() == 4 ? words[3] : std::string_view();
      // Checked under the key SetControl stores, so "control SAVE 1" and "control SAVE 2 ADM" can
      // stand together.
      if (!FirstTime(controls, ControlKey(Key(words[1]), group), source, line, "control",
                     error)) {
        return std::nullopt;
      }
      policy.SetControl(words[1], words[2], group);
    } else {
      // The rule word is Windows-1252 and the message UTF-8, hence the conversion before the echo.
      error = LineError(source, line,
                        "unknown rule '" + Echo(ToUtf8(rule)) +
                            "' (default, allow, deny, switch or control)");
      return std::nullopt;
    }
  }
  return policy;
}

}  // namespace qx::siblings::kpz71
