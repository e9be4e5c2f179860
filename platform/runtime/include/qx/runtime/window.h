// A window made from a stored definition, bound to the variables and lists of the procedure
// that opened it. It belongs to the thread that created it: only that thread touches its
// controls and bound data; other threads only post to its queue.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/constants.h"
#include "qx/runtime/definition.h"
#include "qx/runtime/snapshot.h"

namespace qx::runtime {

// The rows a list control shows, read on the window's thread. Rows count from 1.
class ListSource {
 public:
  virtual ~ListSource() = default;
  virtual std::int32_t RowCount() const = 0;
  virtual RowSnapshot Row(std::int32_t row) const = 0;
  // Row(row) written over `out`, which may hold another row: a source that can assigns the
  // text into the room `out` has, so that rows made again on a thread reuse it.
  virtual void FillRow(std::int32_t row, RowSnapshot& out) const { out = Row(row); }
  // Rows 1 to out.size() written over `out`, as FillRow does each: one call for a snapshot's
  // whole list, which a source can fill in one pass over its entries.
  virtual void FillRows(std::span<RowSnapshot> out) const {
    for (std::size_t i = 0; i < out.size(); ++i) {
      FillRow(static_cast<std::int32_t>(i + 1), out[i]);
    }
  }
  // A tree list's own change to a row: its level with the sign that opens (positive) or closes
  // (negative) its branch. False when the list keeps its levels to itself.
  virtual bool SetLevel(std::int32_t /*row*/, std::int32_t /*level*/) { return false; }
  // A number that changes whenever any row changes, so that snapshots share the rows of a list
  // that did not; nullopt (the default) for a list that cannot tell, read afresh every time.
  virtual std::optional<std::uint64_t> Revision() const { return std::nullopt; }
  // A list bound to a record set (a queue) names its record's fields, in the record's order,
  // and gives a row's fields as texts (numbers in decimal), written over `out`: a presenter
  // that asks for them sees them beside the rows (Presenter::WantsListFields). A list that only
  // shows rows names none.
  virtual std::span<const std::string_view> FieldNames() const { return {}; }
  virtual void FillFields(std::int32_t /*row*/, std::vector<std::string>& out) const { out.clear(); }
};

// The variable an entry or a check box edits, read and written on the window's thread.
class FieldBinding {
 public:
  virtual ~FieldBinding() = default;
  virtual std::string Value() const = 0;
  virtual void SetValue(std::string_view value) = 0;
  // Value() written over `out`, into the room it has.
  virtual void ValueInto(std::string& out) const { out = Value(); }
  // Whether Value() == value, which a variable can tell without making the string.
  virtual bool Holds(std::string_view value) const { return Value() == value; }
};

struct Binding {
  std::int32_t control = 0;
  ListSource* list = nullptr;
  FieldBinding* field = nullptr;
};

// The window's frame, as on the desktop: its size as a program reads and sets it (7C04h,
// 7C05h, Position) is its client area, where the controls lie, and this much more: a unit
// across and a title bar down. A snapshot's rect is the client area.
inline constexpr std::int32_t kFrameWidth = 1;
inline constexpr std::int32_t kFrameHeight = 13;
// The smallest client area a front end's resize gives a resizable window, and the largest: a
// desktop dialog's units are 16 bits, and a size past them would overflow with the frame or a
// control's place added.
inline constexpr std::int32_t kSmallestClientWidth = 120;
inline constexpr std::int32_t kSmallestClientHeight = 160;
inline constexpr std::int32_t kLargestClientWidth = 32000;
inline constexpr std::int32_t kLargestClientHeight = 32000;

class Window {
 public:
  // Created closed; `definition` and the bound data must outlive the window. Throws
  // std::invalid_argument, naming the window and the control, when the definition uses a
  // control number twice or a binding fits no control (rows on anything but a list or drop
  // list, a variable on anything but an entry, check box or drop list, an unknown number).
  // Controls whose width or height is kDefaultSize get one from their content (see
  // src/control_geometry.h); a tab at 0, 0 without a size takes its sheet's area.
  // The bindings are read here and not kept.
  Window(const WindowDefinition& definition, std::span<const Binding> bindings);
  // Bindings written out in the call: read where they stand, with no vector made for them.
  Window(const WindowDefinition& definition, std::initializer_list<Binding> bindings)
      : Window(definition, std::span<const Binding>(bindings.begin(), bindings.size())) {}
  ~Window();  // closes the window if it is open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the window to the front end and queues kOpenWindow as its first event.
  void Open();
  // Ends the event loop; NextEvent() returns false from then on.
  void Close();
  bool IsOpen() const;
  std::int32_t Id() const;
  const WindowDefinition& Definition() const;

  // Properties by number; control 0 is the window. 7C02h..7C05h are x, y, width and height;
  // every other number keeps the value it is set to; on a list, 7C8Fh is its selected row.
  // Setting one is journalled, as is SetPosition. A value for 7C02h..7C05h or a list's 7C8Fh
  // that is not a number, or any property of a control the window lacks, changes nothing and
  // the journal line says why.
  void SetProperty(std::int32_t control, std::int32_t property, std::string_view value);
  void SetProperty(std::int32_t control, std::int32_t property, std::int32_t value);
  std::string Property(std::int32_t control, std::int32_t property) const;
  // The property read as a number; 0 when unset or not a number.
  std::int32_t PropertyNumber(std::int32_t control, std::int32_t property) const;
  Rect Position(std::int32_t control) const;
  void SetPosition(std::int32_t control, const Rect& rect);

  // A list's selected row (0 for none), and selecting a row, which also takes the focus. A row
  // below 1 selects none; a row past the last selects the last (none in an empty list).
  std::int32_t Choice(std::int32_t control) const;
  void Select(std::int32_t control, std::int32_t row);
  // Gives the focus to a control without changing any selection.
  void Select(std::int32_t control);

  void Alert(std::int32_t key_code);
  // Publishes a snapshot now, with the bound variables' current values.
  void Display();

  // The event loop, on the owning thread: publishes a snapshot of what the last event left,
  // then blocks until the next event. False once the window is closed.
  bool NextEvent();
  std::int32_t Event() const;     // the current event
  std::int32_t Accepted() const;  // the control accepted, for kAccepted; else 0
  std::int32_t Field() const;     // the control the current event concerns; else 0
  std::int32_t KeyCode() const;   // the key of the current event; else 0

  // Queues an event for a control (0: the window); safe from any thread. Dropped while the
  // window is not open.
  void Post(std::int32_t event, std::int32_t control = 0);
  // As if the user pressed the key: an alerted key becomes kAlertKey, any other is dropped.
  void PressKey(std::int32_t key_code);

 private:
  class State;
  std::shared_ptr<State> state_;
};

// While one lives on a thread, opening and redisplaying a window of that thread only mark it:
// the thread's next wait (for an event of any of its windows, or for a message box's answer)
// or the end of the outermost one publishes it, once. Nobody can act on a window before its
// thread waits, so a window opened, built and redisplayed in one go needs one snapshot.
class PublishAtNextWait {
 public:
  PublishAtNextWait();
  ~PublishAtNextWait();
  PublishAtNextWait(const PublishAtNextWait&) = delete;
  PublishAtNextWait& operator=(const PublishAtNextWait&) = delete;
};

// Queues an event for the open window `window_id`, as its Post does; safe from any thread. For
// a host that has only the window's number, such as one asking its hidden menu back with
// event::kShowMenu. Returns the event's number, counted with the window's input, which a
// snapshot's `input_taken` reaches once the window has handled the event (so that a host can
// tell when what the event reads, a global it set, may change again); 0, and nothing queued,
// when no window of that number is open. Unlike input, an event is queued while held.
std::uint64_t PostEvent(std::int32_t window_id, std::int32_t event, std::int32_t control = 0);

}  // namespace qx::runtime
