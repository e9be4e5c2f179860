// The seam between the runtime and a front end: immutable snapshots and message boxes go out,
// input comes in as events posted to a window's queue. A front end never reads live window
// state, and nothing the module holds is visible through here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qx/runtime/constants.h"
#include "qx/runtime/snapshot.h"

namespace qx::runtime {

struct MessageRequest {
  std::int32_t window_id = 0;   // the window of the asking thread, 0 when it has none open
  std::int32_t thread = 0;
  std::string text;             // Windows-1252; "|" and CR LF both start a new line
  std::string caption;
  Icon icon = Icon::kNone;
  std::int32_t buttons = button::kOk;
  std::int32_t default_button = 0;  // 0: none named
  std::int32_t style = 0;
};

// A person's (or a script's) input for one window, applied on the window's own thread. Input
// nobody could give is dropped there: anything while the window is hidden, input for a control
// that is hidden, disabled or missing, or of the wrong kind for it, resizing a window that is
// not resizable. Input for a window a later window of its thread holds is refused as it is
// posted (but a resize, which is the front end's room and not a person's act).
struct Input {
  enum class Kind {
    kAccept,   // a button pressed, a list row double-clicked, Enter in an entry; on a
               // drop-down list, the row its box shows is chosen first
    kSelect,   // a list row chosen: `row`
    // An entry's or check box's new value: `text`; no event of its own. An entry's cursor goes
    // to `cursor` (-1: the end) with `selection_start` to `selection_end` selected.
    kSetText,
    kToggle,   // a check box clicked: flips its value and accepts it
    kKey,      // a key pressed: `key_code`; only alerted keys reach the window
    kClose,    // the window's close box
    kResize,   // the room for the window's client area: `width`, `height` (see window.h)
    // A tree list's branch at `row` opened or closed, as a tree control does it: the sign of
    // the row's level in the bound list changes, and the window shows it; no event reaches
    // the window's procedure, unless closing it hides the selection, which then moves up to
    // the branch as a new selection. Dropped for a row without children or already so.
    kOpenBranch,
    kCloseBranch,
    // The focus goes to `control`, as a click on it does; on an entry, its cursor to `cursor`
    // (-1: the end).
    kFocus,
    // Tab and Shift+Tab: the focus goes to the next or the previous control that takes it, in
    // the window's order, round; an entry entered so has its whole text selected.
    kFocusNext,
    kFocusPrevious,
  };
  Kind kind = Kind::kAccept;
  std::int32_t control = 0;
  std::int32_t row = 0;
  std::string text;
  std::int32_t key_code = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t cursor = -1;
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  // Given by PostInput: the window's inputs count from 1 in the order they were posted.
  std::uint64_t number = 0;
};

// Work the runtime started on someone's behalf, and its end: what a front end's status line
// tells the user, and what a host waits for. Texts are UTF-8.
struct Activity {
  enum class Kind {
    kThreadStarted,   // `thread` started to run `name`, a procedure's exported name
    kThreadEnded,     // the procedure of `thread` returned
    kProgramStarted,  // `name`, a program, started (`thread` is the starting thread)
    kProgramEnded,    // `name` ended with exit `status`, or by signal `signal` when not 0
    kProgramFailed,   // `name` could not be started: `reason`, in the user's words
  };
  Kind kind = Kind::kThreadStarted;
  std::int32_t thread = 0;
  std::string name;
  std::int32_t status = 0;
  std::int32_t signal = 0;
  std::string reason;
  // A program's: the file that ran, its full path (UTF-8), once it has started.
  std::string path;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // A window opened or changed. Called on the window's thread; must not block for long.
  virtual void Publish(std::shared_ptr<const WindowSnapshot> snapshot) = 0;
  virtual void Closed(std::int32_t window_id) = 0;
  // Blocks the asking thread until the front end answers; returns the button pressed.
  virtual std::int32_t Ask(const MessageRequest& request) = 0;
  // Work started or ended. Called on whichever thread saw it happen; must not block.
  virtual void Report(const Activity& /*activity*/) {}
  // Whether snapshots carry each list's record fields (ControlSnapshot::fields): a copy of
  // every field of every row, made only for a presenter that reads them.
  virtual bool WantsListFields() const { return false; }
};

// The process's front end; nullptr (the default) leaves windows unseen and answers each
// message box with its default button, or its first button when none is named.
void SetPresenter(Presenter* presenter);

// Queues input for a window; safe from any thread. Returns the input's number, which a
// snapshot's `input_taken` reaches once the window has taken it; 0, and nothing queued, for a
// window that is not open or is held.
std::uint64_t PostInput(std::int32_t window_id, Input input);

}  // namespace qx::runtime
