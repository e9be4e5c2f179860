#include "script_run.h"


#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>

#include "host_core.h"
#include "host_keys.h"
#include "host_platform.h"
#include "host_run.h"
#include "journal_watch.h"
#include "qx/cp1252.h"
#include "qx/echo.h"
#include "qx/front_end/drop_list.h"
#include "qx/front_end/focus.h"
#include "qx/front_end/list_rows.h"
#include "qx/headless/headless_presenter.h"
#include "qx/named_file.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/terminal/keys.h"
#include "qx/text.h"
#include "qx/utf8.h"
#include "reporting_presenter.h"
#include "script.h"
#include "script_keys.h"

namespace qxdrm::apps {
namespace {

using Clock = std::chrono::steady_clock;
using qx::runtime::ControlKind;
using qx::runtime::ControlSnapshot;
using qx::runtime::Input;
using qx::runtime::WindowSnapshot;
using Kind = ScriptStep::Kind;
using What = ScriptStep::What;

// A step's input the window did not take.
constexpr const char* kNoInput = "the window takes no input: it is not open, or a window of its thread holds it";

std::string Trim(std::string_view text) { return std::string(qx::TrimRight(text)); }

// A text of a window (Windows-1252) as a message repeats it: in quotes, escaped, so that a
// control character in it cannot act on the terminal the message goes to.
std::string Quoted(std::string_view cp1252) { return "'" + qx::Echo(qx::ToUtf8(Trim(cp1252))) + "'"; }

class ScriptRunner {
 public:
  // `journal_texts`: what the script's journal conditions look for. `wakeup` is woken by
  // whatever a condition reads: the windows, thread 1's notifications, the host's reports.
  ScriptRunner(const std::string& source, qx::headless::HeadlessPresenter& headless,
               HostCore& core, Wakeup& wakeup, std::vector<std::string> journal_texts)
      : source_(source), headless_(headless), core_(core), wakeup_(wakeup),
        journal_(std::move(journal_texts), [&wakeup] { wakeup.Wake(); }) {}

  // False, with the message given, at the first step that failed.
  bool Run(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& step : steps) {
      if (!RunStep(step) || !AnswersOffered()) return false;
    }
    return AnswersOffered();
  }

  // The signal that ended the run, 0 for none.
  int Interrupted() const { return interrupted_; }

 private:
  bool Fail(const ScriptStep& step, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", qx::EchoName(source_).c_str(), step.line, why.c_str());
    return false;
  }

  // False, naming the answer step, once a message box got an answer it has no button for:
  // a person could not have given it, and the box took it as closed.
  bool AnswersOffered() {
    const auto wrong = headless_.TakeAnswerNotOffered();
    if (!wrong) return true;
    std::string offered;
    for (std::int32_t button = 1; button <= qx::runtime::button::kHelp; button <<= 1) {
      if ((wrong->request.buttons & button) == 0) continue;
      offered += (offered.empty() ? "" : ", ") + std::string(ScriptButtonName(button));
    }
    ScriptStep answer;
    answer.line = wrong->answer_index < answer_lines_.size() ? answer_lines_[wrong->answer_index] : 0;
    return Fail(answer, "answer " + std::string(ScriptButtonName(wrong->button)) + ": the message box \"" +
                            qx::Echo(qx::ToUtf8(qx::TrimRight(wrong->request.caption))) + "\" has no such button (it has " +
                            offered + ")");
  }

  // Until `ready` holds, looked at again whenever something it may read changed; false once
  // the step's own time is up or the run was interrupted.
  template <typename Ready>
  bool WaitUntil(std::chrono::milliseconds within, Ready ready) {
    const auto deadline = Clock::now() + within;
    while (true) {
      core_.TakeNotifications();
      if (const int s = TakeSignal(); s != 0) interrupted_ = s;
      if (interrupted != 0) interrupted_ = interrupted;  // came in while waiting
      if (ready()) return true;
      if (interrupted_ || Clock::now() >= deadline) return false;
      wakeup_.WaitUntil(deadline);
    }
  }

  std::shared_ptr<const WindowSnapshot> Latest(std::int32_t id) const {
    return id == 0 || headless_.IsClosed(id) ? nullptr : headless_.Latest(id);
  }

  // The window steps act on: the one named last, while open, else the newest menu.
  std::int32_t Target() {
    if (target_ != 0 && !headless_.IsClosed(target_)) return target_;
    WaitUntil(std::chrono::seconds(5), [&] { return Latest(core_.NewestMenu()) != nullptr; });
    target_ = core_.NewestMenu();
    return target_;
  }

  // Whether a window shown as `shown` goes by `wanted`: its title, or the procedure its title
  // names in parentheses at its end ("PUDR:LIQCNV" for "Liquidación (PUDR:LIQCNV)"), as
  // scripts named a procedure's window before it was titled in the person's words.
  static bool Titled(std::string_view shown, std::string_view wanted) {
    if (shown == wanted) return true;
    return shown.size() > wanted.size() + 3 && shown.ends_with(")") &&
           shown.substr(shown.size() - wanted.size() - 3) == " (" + std::string(wanted) + ")";
  }

  // The Nth open window whose title is `title` (as Titled has it), 0 for none.
  std::int32_t FindWindow(const std::string& title, int n, bool shown_only) const {
    const std::string wanted = qx::FromUtf8(title);
    int seen = 0;
    for (const std::int32_t id : core_.OpenWindows()) {
      const auto s = Latest(id);
      if (s == nullptr || !Titled(Trim(s->title), wanted) || (shown_only && s->hidden)) continue;
      if (++seen == n) return id;
    }
    return 0;
  }

  // The focus is the window's: where its own calls, Tab and the script's input put it.
  static std::int32_t Focus(const WindowSnapshot& s) { return s.focus; }

  static const ControlSnapshot* FindControl(const WindowSnapshot& s, const std::string& name) {
    int number = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (ec == std::errc() && end == name.data() + name.size()) return s.Control(number);
    const std::string key = qx::cp1252::Upper(qx::FromUtf8(name));
    for (const ControlSnapshot& c : s.controls) {
      if (qx::cp1252::Upper(c.name) == key) return &c;
    }
    return nullptr;
  }

  // A row by its number (one the list has) or its text (the first row of that text), 0 for
  // none.
  static std::int32_t FindRow(const ControlSnapshot& c, const std::string& row) {
    int number = 0;
    const auto [end, ec] = std::from_chars(row.data(), row.data() + row.size(), number);
    if (ec == std::errc() && end == row.data() + row.size()) {
      return number >= 1 && static_cast<std::size_t>(number) <= c.rows.size() ? number : 0;
    }
    const std::string wanted = qx::FromUtf8(row);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      if (Trim(c.rows[i].text) == wanted) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
  }

  // The list a selection is about: the focused one, else the first tree list.
  const ControlSnapshot* FocusedList(const WindowSnapshot& s) {
    const ControlSnapshot* focused = s.Control(Focus(s));
    if (focused != nullptr && focused->kind == ControlKind::kList) return focused;
    for (const ControlSnapshot& c : s.controls) {
      if (c.tree) return &c;
    }
    return nullptr;
  }

  bool Post(std::int32_t window, Input input) {
    return headless_.Post(window, std::move(input));
  }

  bool Key(const ScriptStep& step, std::int32_t window, const WindowSnapshot& s) {
    const std::string& name = step.arguments[0];
    if (name == "F5") {
      const std::int32_t menu = MenuToShow(core_);
      return menu == 0 || HostEvent(step, menu, kShow);  // nothing hidden: the key means nothing
    }
    if (name == "F7" || name == "F8") {
      return HostEvent(step, MenuFor(window), name == "F7" ? kUserTrigger : kUserNoTrigger);
    }
    if (name == "F9") return OpenMenu(step);
    if (name == "F10") return Quit();
    // F6 and Shift+F6 move to the next open window or the one before, as at the terminal.
    if (name == "F6" || name == "Shift+F6" || name == "Mayús+F6") {
      const std::vector<std::int32_t> open = core_.OpenWindows();
      const auto at = std::find(open.begin(), open.end(), window);
      if (open.empty() || at == open.end()) return Fail(step, "no window to move from");
      const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(open.size());
      const std::ptrdiff_t i = at - open.begin() + (name == "F6" ? 1 : n - 1);
      target_ = open[static_cast<std::size_t>(i % n)];
      return true;
    }
    // The window's own keys mean what they mean at the terminal: its decoder reads them
    // against the window as the script's input so far left it.
    const std::optional<qx::terminal::KeyPress> key = ScriptKeyPress(name);
    if (!key) return Fail(step, "'" + name + "' is no key of the window's");
    // The views of windows that have closed go, so that a script opening windows all day
    // does not grow.
    std::erase_if(views_, [&](const auto& kept) { return kept.first != window && Latest(kept.first) == nullptr; });
    qx::terminal::View& view = views_[window];
    qx::terminal::FollowSnapshot(view, s);
    const qx::terminal::Decoded decoded = qx::terminal::DecodeKey(*key, s, view);
    if (!decoded.handled) return Fail(step, "'" + name + "' means nothing where the focus is");
    view = decoded.view;
    for (const Input& input : decoded.inputs) {
      if (!Post(window, input)) return Fail(step, kNoInput);
    }
    return true;
  }

  // Letters typed on a drop-down list, as at the terminal: each moves its choice to the next
  // row that starts with it, from the row its box shows; one no other row starts with does
  // nothing.
  bool TypeOnDropList(const ScriptStep& step, std::int32_t window, const ControlSnapshot& c) {
    std::int32_t from = c.box_row;
    for (const char letter : qx::FromUtf8(step.arguments[0])) {
      const std::optional<std::int32_t> row = qx::front_end::RowByLetter(c, from, letter);
      if (!row) continue;
      Input input;
      input.kind = Input::Kind::kSelect;
      input.control = c.number;
      input.row = *row;
      if (!Post(window, std::move(input))) return Fail(step, kNoInput);
      from = *row;
    }
    return true;
  }

  // Why the control cannot be worked ("is hidden", "is disabled"), "" when it can, as the
  // window shows it once it has taken the script's input so far.
  std::string OutOfReach(std::int32_t window, std::int32_t control) {
    std::string why;
    [&] {
      const auto now = Latest(window);
      if (now == nullptr) return true;  // closed: the step says so when it posts
      const ControlSnapshot* c = now->Control(control);
      why = c == nullptr  ? "is gone"
            : now->held   ? "is in a window another window of its thread holds"
            : !c->visible ? "is hidden"
            : !c->usable  ? "is disabled"
                          : "";
      return why.empty();
    }();
    return why;
  }

  std::int32_t MenuFor(std::int32_t window) const {
    return core_.IsMenu(window) ? window : core_.NewestMenu();
  }

  // The host's own events to a menu: 99999, 400h with or without its trigger.
  enum HostEventKind { kShow, kUserTrigger, kUserNoTrigger };
  // Posts one to `menu`; a menu gone fails the step by name, since the post alone says nothing.
  bool HostEvent(const ScriptStep& step, std::int32_t menu, HostEventKind kind) {
    if (menu == 0) return Fail(step, "no menu is open");
    const std::uint64_t posted = kind == kShow ? core_.PostShow(menu)
                                               : core_.PostUserEvent(menu, kind == kUserTrigger);
    if (posted == 0) return Fail(step, "the menu is not open");
    // The next step meets the menu as the event left it, as it does after input.
    headless_.Awaiting(menu, posted);
    return true;
  }

  // Opens or closes a tree's branch; a row without children is a fault of the script, since
  // the window would drop the input and the step would seem to have done something.
  bool Branch(const ScriptStep& step, std::int32_t window, const ControlSnapshot& c,
              std::int32_t row) {
    if (!c.tree) return Fail(step, c.name + " is not a tree");
    if (!c.Shape(row).children) {
      return Fail(step, "row '" + qx::Echo(step.arguments[1]) + "' of " + c.name + " is no branch");
    }
    Input input;
    input.kind = step.kind == Kind::kExpand ? Input::Kind::kOpenBranch : Input::Kind::kCloseBranch;
    input.control = c.number;
    input.row = row;
    return Post(window, std::move(input)) || Fail(step, kNoInput);
  }

  bool OpenMenu(const ScriptStep& step) {
    const auto before = core_.MenuWindows();
    if (core_.OpenMenu() == 0) return Fail(step, "another menu's thread could not be started");
    const bool opened = WaitUntil(step.within, [&] {
      const auto now = core_.MenuWindows();
      return now.size() > before.size() && Latest(now.back()) != nullptr;
    });
    if (!opened) return Fail(step, "the new menu did not open");
    target_ = core_.MenuWindows().back();
    return true;
  }

  bool Quit() {
    quit_ = true;
    core_.CloseEverything();
    return true;
  }

  // Whether the condition holds now; `seen` says what was there instead.
  bool Holds(const ScriptStep& step, std::string& seen) {
    const std::string text = step.arguments.empty() ? "" : step.arguments[0];
    const std::string cp1252 = qx::FromUtf8(text);
    if (step.what == What::kWindow) {
      const std::int32_t id = FindWindow(text, step.number.value_or(1), true);
      if (id != 0) target_ = id;
      std::string titles;
      for (const std::int32_t w : core_.OpenWindows()) {
        if (const auto s = Latest(w)) titles += " " + Quoted(s->title);
      }
      seen = "open windows:" + (titles.empty() ? std::string(" none") : titles);
      return id != 0;
    }
    if (step.what == What::kStatus) {
      const std::string status = core_.StatusLine();
      seen = "status '" + qx::Echo(status) + "'";
      return status.find(text) != std::string::npos;
    }
    if (step.what == What::kJournal) {
      seen = "no such journal line";
      return journal_.Seen(text);
    }
    if (step.what == What::kMessage) {
      seen = "no such message box";
      for (const auto& m : headless_.Messages()) {
        if (m.text.find(cp1252) != std::string::npos) return true;
      }
      return false;
    }
    if (step.what == What::kWindows) {
      const std::size_t n = core_.OpenWindows().size();
      seen = std::to_string(n) + " windows open";
      return n == static_cast<std::size_t>(*step.number);
    }
    if (step.what == What::kClosed) {
      // The window named last, even once it has closed.
      seen = "the window is open";
      return target_ != 0 && headless_.IsClosed(target_);
    }
    const std::int32_t window = Target();
    const auto s = Latest(window);
    if (s == nullptr) {
      seen = "no window is open";
      return false;
    }
    switch (step.what) {
      case What::kHidden:
      case What::kShown:
        seen = s->hidden ? "the window is hidden" : "the window is shown";
        return s->hidden == (step.what == What::kHidden);
      case What::kRow: {
        std::string rows;
        for (const ControlSnapshot& c : s->controls) {
          if (c.kind != ControlKind::kList || !c.visible) continue;
          for (const std::int32_t row : qx::front_end::VisibleRows(c)) {
            const std::string shown = Trim(c.rows[static_cast<std::size_t>(row) - 1].text);
            if (shown == cp1252) return true;
            rows += " " + Quoted(shown);
          }
        }
        seen = "rows:" + rows;
        return false;
      }
      case What::kSelected: {
        const ControlSnapshot* list = FocusedList(*s);
        const bool any = list != nullptr && list->selected_row >= 1 &&
                         list->selected_row <= static_cast<std::int32_t>(list->rows.size());
        const std::string selected =
            any ? Trim(list->rows[static_cast<std::size_t>(list->selected_row) - 1].text) : "";
        seen = any ? "selected " + Quoted(selected) : "nothing selected";
        // As at the terminal: a selection inside a closed branch is not seen, nor marked.
        if (any) {
          const std::vector<std::int32_t> shown = qx::front_end::VisibleRows(*list);
          if (std::find(shown.begin(), shown.end(), list->selected_row) == shown.end()) {
            seen += ", inside a closed branch";
            return false;
          }
        }
        return any && selected == cp1252;
      }
      case What::kText: {
        seen = "no such text in " + Quoted(s->title);
        if (s->title.find(cp1252) != std::string::npos) return true;
        for (const ControlSnapshot& c : s->controls) {
          if (!c.visible) continue;
          if (c.text.find(cp1252) != std::string::npos) return true;
          if (c.value.find(cp1252) != std::string::npos) return true;
          for (const std::int32_t row : qx::front_end::VisibleRows(c)) {
            if (c.rows[static_cast<std::size_t>(row) - 1].text.find(cp1252) != std::string::npos) {
              return true;
            }
          }
        }
        return false;
      }
      case What::kRows: {
        const ControlSnapshot* c = FindControl(*s, text);
        if (c == nullptr) {
          seen = "no control '" + qx::Echo(text) + "'";
          return false;
        }
        seen = std::to_string(c->rows.size()) + " rows";
        return c->rows.size() == static_cast<std::size_t>(*step.number);
      }
      case What::kNone:
      case What::kWindow:
      case What::kClosed:
      case What::kStatus:
      case What::kJournal:
      case What::kMessage:
      case What::kWindows:
        break;
    }
    return false;
  }

  std::string Describe(const ScriptStep& step) const {
    std::string d = " " + std::string(ConditionName(step.what));
    for (const std::string& a : step.arguments) d += " '" + qx::Echo(a) + "'";
    if (step.number && step.what != What::kNone) d += " " + std::to_string(*step.number);
    return d;
  }

  bool Wait(const ScriptStep& step) {
    std::string seen;
    if (step.negated) {
      // The windows have taken every input so far (RunStep waited for it): what holds now is
      // what they show.
      core_.TakeNotifications();
      if (!Holds(step, seen)) return true;
      return Fail(step, "expectation failed: it holds, and should not:" + Describe(step) + " (" +
                            seen + ")");
    }
    if (WaitUntil(step.within, [&] { return Holds(step, seen); })) return true;
    if (interrupted_) return false;
    return Fail(step, std::string(step.expectation ? "expectation failed" : "timed out") +
                          " after " + std::to_string(step.within.count()) + " ms:" +
                          Describe(step) + " (" + seen + ")");
  }

  bool RunStep(const ScriptStep& step) {
    if (interrupted_) return false;
    // Each step meets the windows as the script's input so far left them.
    if (!headless_.WaitInputTaken()) {
      return Fail(step, "the windows did not take the script's input within " +
                            std::to_string(headless_.Timeout().count()) + " ms");
    }
    switch (step.kind) {
      case Kind::kWait:
        return Wait(step);
      case Kind::kWindow: {
        std::int32_t id = 0;
        const bool found = WaitUntil(step.within, [&] {
          id = FindWindow(step.arguments[0], step.number.value_or(1), false);
          return id != 0;
        });
        if (!found) return Fail(step, "no open window '" + qx::Echo(step.arguments[0]) + "'");
        target_ = id;
        return true;
      }
      case Kind::kOpenMenu:
        return OpenMenu(step);
      case Kind::kNote:
        qx::journal::Record("script note " + step.arguments[0]);
        return true;
      case Kind::kQuit:
        return Quit();
      case Kind::kAnswer:
        answer_lines_.push_back(step.line);
        headless_.AnswerNext(*ScriptButton(step.arguments[0]));  // the parser knows it
        return true;
      case Kind::kEvent: {
        const bool trigger = step.arguments.size() == 2 && step.arguments[1] == "trigger";
        return HostEvent(step, MenuFor(Target()),
                         step.arguments[0] == "99999" ? kShow
                         : trigger                    ? kUserTrigger
                                                      : kUserNoTrigger);
      }
      case Kind::kKey:
      case Kind::kType:
      case Kind::kClick:
      case Kind::kFocus:
      case Kind::kSelect:
      case Kind::kDoubleClick:
      case Kind::kExpand:
      case Kind::kCollapse:
      case Kind::kResize:
      case Kind::kClose:
      case Kind::kDump:
        break;
    }
    const std::int32_t window = Target();
    const auto s = Latest(window);
    if (s == nullptr) return Fail(step, "no window is open");
    switch (step.kind) {
      case Kind::kKey:
        return Key(step, window, *s);
      case Kind::kType: {
        const ControlSnapshot* c = s->Control(Focus(*s));
        if (c != nullptr && c->kind == ControlKind::kDropList && c->usable) {
          return TypeOnDropList(step, window, *c);
        }
        if (c == nullptr || c->kind != ControlKind::kEntry || !c->usable) {
          c = s->Control(qx::front_end::FirstEntry(*s));
        }
        if (c == nullptr) return Fail(step, "the window has no entry to type into");
        return headless_.Type(window, c->number, qx::FromUtf8(step.arguments[0])) ||
               Fail(step, kNoInput);
      }
      case Kind::kClick:
      case Kind::kFocus:
      case Kind::kSelect:
      case Kind::kDoubleClick:
      case Kind::kExpand:
      case Kind::kCollapse:
      case Kind::kDump: {
        const ControlSnapshot* c = FindControl(*s, step.arguments[0]);
        if (c == nullptr) return Fail(step, "the window has no control '" + qx::Echo(step.arguments[0]) + "'");
        if (step.kind == Kind::kDump) {
          // Nothing printed for a button would look like a list with no rows.
          if (c->kind != ControlKind::kList && c->kind != ControlKind::kDropList) {
            return Fail(step, c->name + " is no list: it has no rows to print");
          }
          for (const auto& row : c->rows) {
            std::printf("%d\t%s\n", row.level, qx::ToUtf8(Trim(row.text)).c_str());
          }
          std::fflush(stdout);
          return true;
        }
        // A control nobody can work would drop the input, and the step would seem to have
        // done something: a fault of the script, as at the terminal it is out of reach.
        if (const std::string why = OutOfReach(window, c->number); !why.empty()) {
          return Fail(step, c->name + " " + why + ": a person could not work it");
        }
        if (step.kind == Kind::kFocus) {
          Input focus;
          focus.kind = Input::Kind::kFocus;
          focus.control = c->number;
          return Post(window, std::move(focus)) || Fail(step, kNoInput);
        }
        if (step.kind == Kind::kClick) {
          return (c->kind == ControlKind::kCheck ? headless_.Toggle(window, c->number)
                                                 : headless_.Click(window, c->number)) ||
                 Fail(step, kNoInput);
        }
        const std::int32_t row = FindRow(*c, step.arguments[1]);
        if (row == 0) return Fail(step, "no row '" + qx::Echo(step.arguments[1]) + "' in " + c->name);
        if (step.kind == Kind::kExpand || step.kind == Kind::kCollapse) {
          return Branch(step, window, *c, row);
        }
        const bool posted = step.kind == Kind::kSelect ? headless_.Choose(window, c->number, row)
                                                       : headless_.DoubleClick(window, c->number, row);
        return posted || Fail(step, kNoInput);
      }
      case Kind::kResize:
        return headless_.Resize(window, std::stoi(step.arguments[0]), std::stoi(step.arguments[1])) ||
               Fail(step, kNoInput);
      case Kind::kClose:
        return headless_.CloseBox(window) || Fail(step, kNoInput);
      default:
        return true;
    }
  }

  const std::string source_;
  // What the terminal would keep of each window besides its snapshot (a dropped list).
  std::map<std::int32_t, qx::terminal::View> views_;
  qx::headless::HeadlessPresenter& headless_;
  HostCore& core_;
  Wakeup& wakeup_;
  JournalWatch journal_;
  std::int32_t target_ = 0;
  int interrupted_ = 0;
  std::vector<int> answer_lines_;  // of the answer steps given so far, in order
  bool quit_ = false;
};

}  // namespace

int RunScript(const HostOptions& options, const HostConfig& config) {
  const std::string& path = *options.script;
  std::string error;
  const std::optional<std::string> text = qx::ReadNamedFile(path, error);
  if (!text) {
    Complain("--script: " + error);
    return kExitBadInput;
  }
  const auto steps = ParseScript(*text, path, error);
  if (!steps) {
    Complain("--script: " + error);
    return kExitBadInput;
  }
  int exit_code = kExitOk;
  std::unique_ptr<HostLifetime> lifetime = HostLifetime::Start(options, config, exit_code);
  if (lifetime == nullptr) return exit_code;

  bool passed = false;
  int signal_number = 0;
  {
    Wakeup wakeup;
    const auto wake = [&wakeup] { wakeup.Wake(); };
    qx::headless::HeadlessPresenter headless(std::chrono::seconds(5), wake);
    HostCore core(lifetime->Module().tree_app, wake);
    ReportingPresenter presenter(headless, core);
    std::vector<std::string> journal_texts;
    for (const ScriptStep& step : *steps) {
      if (step.kind == ScriptStep::Kind::kWait && step.what == ScriptStep::What::kJournal) {
        journal_texts.push_back(step.arguments[0]);
      }
    }
    ScriptRunner runner(path, headless, core, wakeup, std::move(journal_texts));
    if (core.OpenMenu() == 0) {
      Complain("the menu's thread could not be started");
      return kExitFailed;
    }
    passed = runner.Run(*steps);
    signal_number = runner.Interrupted() != 0 ? runner.Interrupted() : interrupted;
    // What a passing run did, in one line among the messages ("8 pasos, 3 ventanas, 0 fallos");
    // standard output is the dumps'.
    if (passed && signal_number == 0) {
      const auto counted = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
      };
      std::fprintf(stderr, "%s, %s, 0 fallos\n", counted(steps->size(), "paso", "pasos").c_str(),
                   counted(core.WindowsOpened(), "ventana", "ventanas").c_str());
    }
    // A step that waited for the menu in vain: say why there was none.
    if (!passed && signal_number == 0 && !core.AnyMenuOpened()) ComplainNotOpened(config);
    headless.StopAnswering();
    if (!CloseAndJoin(core)) Complain("some windows did not close within 10 seconds");
  }
  lifetime->Finish();
  if (signal_number != 0) return lifetime->Conclude(ExitForSignal(signal_number));
  return lifetime->Conclude(passed ? kExitOk : kExitFailed);
}

}  // namespace qxdrm::apps
