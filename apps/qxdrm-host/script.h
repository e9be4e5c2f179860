// A host script: one step a line, read whole and checked before anything starts. The format
// is described in examples/scripts/README.md. Pure: parsing only.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qxdrm::apps {

struct ScriptStep {
  enum class Kind {
    kWindow,      // window TITLE [N]: the Nth open window of that title becomes the target
    kKey,         // key NAME
    kType,        // type TEXT: the focused entry's new text
    kClick,       // click CONTROL
    kFocus,       // focus CONTROL: the focus goes there, as a click on it does
    kSelect,      // select CONTROL ROW
    kDoubleClick, // double-click CONTROL ROW
    kExpand,      // expand CONTROL ROW: opens the tree's branch at ROW, as its + does
    kCollapse,    // collapse CONTROL ROW: closes it
    kAnswer,      // answer BUTTON: the next message box's answer
    kEvent,       // event 400h [trigger|no-trigger] | event 99999
    kResize,      // resize WIDTH HEIGHT
    kOpenMenu,    // open menu
    kClose,       // close: the target window's close box
    kQuit,        // quit: close every window, as the host's quit key does
    kWait,        // wait WHAT ... / expect [no] WHAT ...
    kDump,        // dump CONTROL: the list's rows, level and text, to standard output
    kNote,        // note TEXT: "script note TEXT" in the journal, to mark a point
  };
  // What a wait or an expectation looks for.
  enum class What {
    kNone,
    kWindow,    // window TITLE: open and shown
    kClosed,    // closed: the target window has closed
    kHidden,    // hidden / shown: the target window
    kShown,
    kRow,       // row TEXT: a row of a list of the target window
    kSelected,  // selected TEXT: the selected row of the target's focused (or tree) list
    kText,      // text TEXT: anywhere in the target window (controls, values, rows)
    kStatus,    // status TEXT: the host's status line
    kJournal,   // journal TEXT: a journal line
    kMessage,   // message TEXT: a message box asked
    kRows,      // rows CONTROL N: how many rows the list has
    kWindows,   // windows N: how many windows are open
  };
  Kind kind = Kind::kKey;
  What what = What::kNone;
  bool expectation = false;  // "expect": a failure fails the run
  bool negated = false;      // "expect no ...": must not hold (checked after the window settles)
  std::vector<std::string> arguments;  // UTF-8, quotes removed
  std::optional<int> number;           // N of window, rows, windows; a row's number
  std::chrono::milliseconds within{5000};
  int line = 0;
};

// nullopt with `error` "source:line: reason 'the line'" on the first bad line.
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view utf8_text,
                                                   std::string_view source, std::string& error);

// The word a script names the condition with ("hidden", "journal"); "" for kNone.
std::string_view ConditionName(ScriptStep::What what);

// Names the key bindings the script knows, for messages and the documentation.
bool IsScriptKey(std::string_view name);

// A message box's button by the name an `answer` step gives it ("yes"), and back; nullopt and
// "" for none.
std::optional<std::int32_t> ScriptButton(std::string_view name);
std::string_view ScriptButtonName(std::int32_t button);

}  // namespace qxdrm::apps
