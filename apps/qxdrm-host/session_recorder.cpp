#include "session_recorder.h"

#include <algorithm>
#include <ctime>

#include "host_keys.h"
#include "qx/cp1252.h"
#include "qx/terminal/key_codes.h"
#include "qx/text.h"
#include "qx/utf8.h"
#include "script.h"
#include "script_keys.h"
#include "script_writer.h"

namespace qxdrm::apps {
namespace {

using qx::runtime::ControlKind;
using qx::runtime::ControlSnapshot;
using qx::runtime::Input;
using qx::runtime::WindowSnapshot;
using Open = SessionRecorder::Open;

std::string Title(const WindowSnapshot& w) { return qx::ToUtf8(qx::TrimRight(w.title)); }

// A step's line; one whose text no line can hold (a line break in it) stays a comment, so
// that the replay stops where the session could not be written down.
std::string Line(std::string_view command, std::initializer_list<std::string_view> words) {
  const std::optional<std::string> line = ScriptLine(command, words);
  return line ? *line : "# a '" + std::string(command) + "' step whose text no line can hold\n";
}

bool IsNumber(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Which of the open windows of its title the window is, as the replay counts them: by number,
// every one (`window`) or only those shown (`wait window`).
int Nth(const Open& open, const WindowSnapshot& window, bool shown_only) {
  const std::string title = Title(window);
  int n = 1;
  for (const auto& [id, w] : open) {
    if (id == window.window_id) break;
    if ((!shown_only || !w->hidden) && Title(*w) == title) ++n;
  }
  return n;
}

std::string WindowWords(std::string_view command, std::string_view prefix, const WindowSnapshot& window, int n) {
  const std::string title = Title(window);
  const std::string number = std::to_string(n);
  if (prefix.empty()) return n > 1 ? Line(command, {title, number}) : Line(command, {title});
  return n > 1 ? Line(command, {prefix, title, number}) : Line(command, {prefix, title});
}

// A control by its name when that names it alone, else by its number.
std::string ControlWord(const WindowSnapshot& window, std::int32_t number) {
  const ControlSnapshot* c = window.Control(number);
  if (c != nullptr && !c->name.empty()) {
    const std::string upper = qx::cp1252::Upper(c->name);
    const auto same = std::count_if(window.controls.begin(), window.controls.end(),
                                    [&](const ControlSnapshot& o) { return qx::cp1252::Upper(o.name) == upper; });
    const std::string name = qx::ToUtf8(c->name);
    if (same == 1 && !IsNumber(name) && ScriptWord(name)) return name;
  }
  return std::to_string(number);
}

// A row by its text when the first row of that text is this one, else by its number: either
// way a row of the list, not a cell of the screen.
std::string RowWord(const ControlSnapshot* list, std::int32_t row) {
  if (list == nullptr || row < 1 || static_cast<std::size_t>(row) > list->rows.size()) return std::to_string(row);
  const std::string_view text = qx::TrimRight(list->rows[static_cast<std::size_t>(row - 1)].text);
  const auto first = std::find_if(list->rows.begin(), list->rows.end(),
                                  [&](const auto& r) { return qx::TrimRight(r.text) == text; });
  const std::string utf8 = qx::ToUtf8(text);
  const bool names_it = first - list->rows.begin() == row - 1 && !utf8.empty() && !IsNumber(utf8);
  return names_it && ScriptWord(utf8) ? utf8 : std::to_string(row);
}

bool IsPrintable(const qx::terminal::KeyPress& key) {
  return !key.function_key && !key.alt && key.code > ' ' && key.code != 127;
}

// When and how the file was made, as its first lines say.
std::string Header(const HostOptions& options, const HostConfig& config) {
  char when[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
  std::string replay = "qxdrm-host --script FILE";
  const std::pair<const char*, const std::optional<std::string>*> files[] = {
      {"--profile", &options.profile}, {"--policy", &options.policy},
      {"--variables", &options.variables}, {"--user", &options.user}};
  for (const auto& [option, value] : files) {
    if (*value) replay += std::string(" ") + option + " " + ScriptWord(**value).value_or("?");
  }
  std::string header = "# Recorded by qxdrm-host --record, " + std::string(when) + ". Replay it with\n#   " + replay + "\n";
  if (config.ask_password) {
    header += "# The password asked for at the start is not in this file: the replay asks for it again.\n";
  } else if (config.password_variable) {
    header += "# The password is not in this file: the replay reads $" + *config.password_variable + " again.\n";
  }
  return header;
}

}  // namespace

SessionRecorder::SessionRecorder(RecordFile& file, const HostOptions& options, const HostConfig& config)
    : file_(file) {
  file_.Append(Header(options, config));  // an answer asked before any step goes after it
}

void SessionRecorder::Write(const std::string& lines) {
  file_.Append(lines);
  tail_ += lines;
}

void SessionRecorder::Announce(const WindowSnapshot& window, const Open& open) {
  Write(WindowWords("wait", "window", window, Nth(open, window, true)));
  announced_[window.window_id] = true;
  target_ = window.window_id;
}

void SessionRecorder::Aim(const WindowSnapshot& window, const Open& open) {
  if (!announced_.contains(window.window_id)) {
    Announce(window, open);
  } else if (target_ != window.window_id) {
    Write(WindowWords("window", "", window, Nth(open, window, false)));
    target_ = window.window_id;
  }
}

void SessionRecorder::Look(const Open& open) {
  std::erase_if(announced_, [&](const auto& kept) { return !open.contains(kept.first); });
  for (const auto& [id, window] : open) {
    const auto seen = announced_.find(id);
    if (!window->hidden && (seen == announced_.end() || !seen->second)) {
      Announce(*window, open);
    } else if (window->hidden && seen != announced_.end()) {
      seen->second = false;
    }
  }
}

std::string SessionRecorder::MouseSteps(const WindowSnapshot& target, const qx::terminal::View& before,
                                        const qx::terminal::Decoded& decoded) const {
  std::string focus, steps;
  const std::vector<Input>& inputs = decoded.inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Input& in = inputs[i];
    const std::string control = ControlWord(target, in.control);
    const std::string row = RowWord(target.Control(in.control), in.row);
    switch (in.kind) {
      case Input::Kind::kFocus:
        focus += Line("focus", {control});
        break;
      case Input::Kind::kSelect:
        if (i + 1 < inputs.size() && inputs[i + 1].kind == Input::Kind::kAccept && inputs[i + 1].control == in.control) {
          steps += Line("double-click", {control, row});
          ++i;
        } else {
          steps += Line("select", {control, row});
        }
        break;
      case Input::Kind::kAccept:
      case Input::Kind::kToggle:
        steps += Line("click", {control});
        break;
      case Input::Kind::kOpenBranch:
      case Input::Kind::kCloseBranch:
        steps += Line(in.kind == Input::Kind::kOpenBranch ? "expand" : "collapse", {control, row});
        break;
      default:
        break;
    }
  }
  // A click drops a drop-down list or puts it away, which only the terminal's view keeps: the
  // replay does it with F4, after the focus has gone there (a new focus starts undropped).
  const qx::terminal::View& after = decoded.view;
  const bool same_focus = before.focus == after.focus;
  const std::string f4 = Line("key", {"F4"});
  const bool drops = after.dropped && (!before.dropped || !same_focus);
  const bool puts_away = !after.dropped && before.dropped && same_focus;
  return (puts_away ? f4 : "") + focus + (drops ? f4 : "") + steps;
}

void SessionRecorder::Gave(const WindowSnapshot& target, const qx::terminal::KeyPress& key,
                           const qx::terminal::View& before, const qx::terminal::Decoded& decoded,
                           const Open& open) {
  std::string steps;
  const Input* only = decoded.inputs.size() == 1 ? &decoded.inputs.front() : nullptr;
  const ControlSnapshot* control = only != nullptr ? target.Control(only->control) : nullptr;
  if (key.function_key && key.code == KEY_MOUSE) {
    steps = MouseSteps(target, before, decoded);
  } else if (only != nullptr && only->kind == Input::Kind::kSetText) {
    // What the entry holds after the key, whatever the key was: the replay needs no cursor.
    steps = Line("type", {qx::ToUtf8(only->text)});
  } else if (only != nullptr && only->kind == Input::Kind::kSelect && control != nullptr &&
             control->kind == ControlKind::kDropList && IsPrintable(key)) {
    // A letter on a drop-down list: the row it chose.
    steps = Line("select", {ControlWord(target, only->control), RowWord(control, only->row)});
  } else if (const std::optional<std::string> name = ScriptKeyName(key)) {
    steps = Line("key", {*name});
  } else if (!decoded.inputs.empty()) {
    // Left as a mark: the replay differs from here on.
    steps = "# a key no step names (" + std::to_string(key.code) + ")\n";
  }
  if (steps.empty()) return;  // the wheel, a letter that chose nothing: the terminal's own
  BeginStep();
  Aim(target, open);
  Write(steps);
}

void SessionRecorder::Sized(const WindowSnapshot& window, std::int32_t width, std::int32_t height,
                            const Open& open) {
  Aim(window, open);
  Write(Line("resize", {std::to_string(width), std::to_string(height)}));
}

void SessionRecorder::Answered(std::int32_t button) {
  const std::string_view name = ScriptButtonName(button);
  if (name.empty()) return;
  // The replay gives a question its answer before it is asked: the answer goes before the
  // step that raised it, and what followed that step is written again after it.
  file_.Rewrite(tail_.size(), Line("answer", {name}) + tail_);
}

void SessionRecorder::HostKey(int number, std::int32_t menu, const Open& open) {
  BeginStep();
  constexpr int kUserEventKey = 7, kUserEventOff = 8, kNewMenuKey = 9;
  if (number == kUserEventKey || number == kUserEventOff) {
    if (const auto found = open.find(menu); found != open.end()) Aim(*found->second, open);
  }
  Write(Line("key", {"F" + std::to_string(number)}));
  // The replay's steps go to the new menu, which is waited for once it shows.
  if (number == kNewMenuKey) target_ = 0;
}

void RecordingSession::Update() {
  host_.Update();
  recorder_.Look(presenter_.OpenWindows());
}

bool RecordingSession::TakeKey(const qx::terminal::KeyPress& key) {
  int number = 0;
  for (const HostKeyText& host_key : HostKeyTexts()) {
    if (qx::terminal::IsFunctionKey(key, host_key.number)) number = host_key.number;
  }
  const std::int32_t menu = number != 0 ? TargetMenu(core_, presenter_.OpenWindows()) : 0;
  const bool meant = host_.TakeKey(key);
  if (meant && number != 0) recorder_.HostKey(number, menu, presenter_.OpenWindows());
  return meant;
}

void RecordingSession::Gave(const WindowSnapshot& target, const qx::terminal::KeyPress& key,
                            const qx::terminal::View& before, const qx::terminal::Decoded& decoded) {
  recorder_.Gave(target, key, before, decoded, presenter_.OpenWindows());
}

void RecordingSession::Sized(const WindowSnapshot& window, std::int32_t width, std::int32_t height) {
  recorder_.Sized(window, width, height, presenter_.OpenWindows());
}

void RecordingSession::Answered(const qx::runtime::MessageRequest& /*request*/, std::int32_t button) {
  recorder_.Answered(button);
}

}  // namespace qxdrm::apps
