// The live state behind a Window. Everything here but the queue belongs to the window's own
// thread; the queue is what other threads post to, and outlives the Window while a poster
// still holds it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/event_queue.h"
#include "qx/runtime/window.h"
#include "window_registry.h"

namespace qx::runtime {

class InitialProperties;
class MadeProperties;
struct RegistryPart;

// One control's state; control 0 is the window, with no definition of its own.
struct ControlState {
  const ControlDefinition* definition = nullptr;
  Rect rect;
  PropertyList properties;  // those the program set, but 7C02h..7C05h, kept in `rect`
  // The text while the program set none: the definition's (the window's title for control 0).
  std::string_view default_text;
  std::int32_t selected = 0;                      // lists: 0 for none
  // Trees: the row whose path shows open whatever its levels say (0 for none): the row last
  // selected, until the person opens or closes a branch or works another control; the person's
  // move off that path makes it open in the list first.
  std::int32_t revealed = 0;
  ListSource* list = nullptr;
  FieldBinding* field = nullptr;
  std::uint64_t properties_revision = 0;  // grows with every change of `properties`
  // Drop-down lists: the row the closed box shows (0 for none): its own choice, or the row a
  // tree over the same rows had selected since, whichever came last.
  std::int32_t box = 0;
  // Entries: where typing goes, a byte of the value (-1: the end of its text), and the part
  // selected, which typing replaces.
  std::int32_t cursor = -1;
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  std::string typed;  // entries: the text last given as input, with the blanks typed last
  // The shapes of the list's rows the last snapshot showed, and what they were made from.
  SharedShapes shapes;
  std::uint64_t shapes_revision = 0;
  std::int32_t shapes_revealed = 0;
  bool shapes_made = false;

  // The properties the last snapshot carried, and what they were made from: shared by the
  // next snapshot while none of it changed.
  SharedProperties snapshot_properties;
  std::uint64_t snapshot_properties_revision = 0;
  Rect snapshot_rect;
  std::int32_t snapshot_selected = 0;
  bool snapshot_properties_made = false;

  bool IsList() const {
    return definition != nullptr &&
           (definition->kind == ControlKind::kList || definition->kind == ControlKind::kDropList);
  }
};

// What the last window this thread freed left to the next: the room of its controls, its
// queue, and its list's rows (held by nothing else; the next list's rows are written over
// them, their texts into the room they have). A thread that opens its menu again and again
// makes them with no allocation. With them, the property lists its snapshots made last, by
// control index: the next window of the same definition, set up the same way, shows the same
// lists and shares them. nullptr for a thread whose end has been handled.
struct LeftBehind {
  std::vector<std::pair<std::int32_t, ControlState>> controls;
  std::shared_ptr<EventQueue> queue;
  std::shared_ptr<std::vector<RowSnapshot>> rows;
  std::shared_ptr<std::vector<RowShape>> shapes;  // a tree's, as its rows
  std::vector<MadeProperties> made_lists;
};
LeftBehind* ThreadLeftBehind();

// A window's controls, by number. Its room is the thread's: taken over from the window that
// went before on this thread and left to the next one, so that a menu opened again and again
// makes its controls with no allocation (a block too large for the allocator's own cache).
class ControlList : public std::vector<std::pair<std::int32_t, ControlState>> {
 public:
  ControlList();
  ~ControlList();
  ControlList(const ControlList&) = delete;
  ControlList& operator=(const ControlList&) = delete;
};

// A window's queue. Its block is the thread's as well: once the window is closed and freed and
// no other thread holds the queue, it waits, empty, for the thread's next window.
class QueueHandle {
 public:
  QueueHandle();
  ~QueueHandle();
  QueueHandle(const QueueHandle&) = delete;
  QueueHandle& operator=(const QueueHandle&) = delete;

  EventQueue* operator->() const { return queue_.get(); }
  // For those that post to the window from elsewhere, and may outlive it.
  const std::shared_ptr<EventQueue>& Shared() const { return queue_; }

 private:
  std::shared_ptr<EventQueue> queue_;
};

// A control's rectangle as a program sees it, from the one kept in ControlState::rect, and
// back: the window's (control 0) includes its frame; any other control's is kept as it is.
Rect WithFrame(std::int32_t control, const Rect& kept);
Rect WithoutFrame(std::int32_t control, const Rect& seen);

// A list's rows as the last snapshot took them, for the next one while the list's revision
// holds. Two controls bound to the same rows share one copy.
struct RowsCache {
  const ListSource* list = nullptr;
  std::uint64_t revision = 0;
  SharedRows rows;
};

// The rows cached for each list a window shows, the first list's held in place: a window
// shows one list, or one list in two controls, and so keeps its cache without an allocation.
class RowsCaches {
 public:
  RowsCache* Find(const ListSource* list) {
    if (list == nullptr) return nullptr;
    if (first_.list == list) return &first_;
    for (RowsCache& cached : more_) {
      if (cached.list == list) return &cached;
    }
    return nullptr;
  }
  const RowsCache* Find(const ListSource* list) const {
    return const_cast<RowsCaches*>(this)->Find(list);
  }
  // One not found before.
  RowsCache& Add(const ListSource* list) {
    RowsCache& added = first_.list == nullptr ? first_ : more_.emplace_back();
    added.list = list;
    return added;
  }
  template <typename Each>
  void ForEach(Each&& each) {
    if (first_.list != nullptr) each(first_);
    for (RowsCache& cached : more_) each(cached);
  }

 private:
  RowsCache first_;
  std::vector<RowsCache> more_;
};

// What NextEvent last returned.
struct CurrentEvent {
  std::int32_t event = 0;
  std::int32_t accepted = 0;
  std::int32_t field = 0;
  std::int32_t key_code = 0;
};

// Under a PublishAtNextWait the thread's windows are marked instead of published; each thread
// keeps those it marked, and its waits and the end of the outermost scope publish them.
class Publishable {
 public:
  virtual ~Publishable() = default;
  virtual void PublishIfMarked() = 0;
};
bool PublishingDeferred();
void PublishLater(const std::shared_ptr<Publishable>& window);
void PublishPending();

class Window::State final : public Publishable, public Holdable {
 public:
  // Throws std::invalid_argument, naming the window and the control, for a definition with a
  // control number twice or a binding that fits no control of it.
  State(const WindowDefinition& window, std::span<const Binding> bindings);
  // Leaves the rows of its lists, when no snapshot still holds them, to the thread's next
  // window.
  ~State() override;

  ControlState* Find(std::int32_t control) {
    return const_cast<ControlState*>(std::as_const(*this).Find(control));
  }
  const ControlState* Find(std::int32_t control) const {
    // Numbered 0, 1, 2, ... as definitions are: the control is at its number.
    const auto at = static_cast<std::size_t>(control);
    if (at < controls.size() && controls[at].first == control) return &controls[at].second;
    return Search(control);
  }

  std::string Property(std::int32_t control, std::int32_t property) const;
  // A property other than 7C02h..7C05h and a list's 7C8Fh, as stored; "" when unset.
  static std::string_view Stored(const ControlState& control, std::int32_t property) {
    if (!control.properties.empty()) {  // most controls have none set: nothing to look up
      const auto found = control.properties.find(property);
      if (found != control.properties.end()) return found->second;
    }
    return property == prop::kText ? control.default_text : std::string_view();
  }
  // Nullptr when stored; otherwise why the value was refused, and nothing changed.
  const char* Store(std::int32_t control, std::int32_t property, std::string_view value);
  bool Flag(std::int32_t control, std::int32_t property) const;  // the property is nonzero
  // Rows below 1 select none, rows past the last select the last.
  void SetSelection(ControlState& list, std::int32_t row);

  // Turns a queued item into the event it makes; nullopt for input that makes none.
  std::optional<CurrentEvent> Take(const QueueItem& item);

  // With `fields`, each list's record fields too.
  std::shared_ptr<const WindowSnapshot> MakeSnapshot(bool fields);
  // To the presenter, if one is set and the window is open.
  void Publish();
  // After an event was taken: publishes when the window or what is bound to it changed since
  // the last snapshot, the bound variables and lists being compared with what it showed.
  void PublishIfChanged();
  void PublishIfMarked() override {
    if (stale) Publish();
  }
  // A later window of this thread opened over it, or the last such closed.
  void Hold(bool held) override;
  // Gives the focus to `control`; an entry that gets it so has its whole text selected when
  // `select_text`, else its cursor at `cursor`.
  void FocusOn(std::int32_t control, bool select_text, std::int32_t cursor = -1);

  void Journal(std::string_view what) const;

  const WindowDefinition& definition;
  const std::int32_t id;
  const QueueHandle queue;
  // By number, in order; fixed once the window is made. One block, not a node per control:
  // a menu makes and frees its window every time it opens.
  ControlList controls;
  std::vector<std::int32_t> alert_keys;  // in order, each once
  std::int32_t focus = 0;
  bool held = false;               // see Hold
  std::uint64_t input_taken = 0;   // the number of the last input taken or refused
  CurrentEvent current;
  bool stale = false;        // the window changed since the loop last published
  bool event_taken = false;  // an event was handed out since; its handler may have changed
                             // bound variables or lists
  std::shared_ptr<const WindowSnapshot> last_published;
  RowsCaches rows_cache;
  // The controls' properties as made, shared with every window of the same definition.
  const InitialProperties* initial = nullptr;
  std::uint64_t sequence = 0;
  std::int32_t owner_thread = 0;
  RegistryPart* registered_in = nullptr;  // while open

 private:
  // Find for a control that is not at its number.
  const ControlState* Search(std::int32_t control) const;
  std::optional<CurrentEvent> Apply(const Input& input);
  ControlState* Usable(std::int32_t control) {
    return const_cast<ControlState*>(std::as_const(*this).Usable(control));
  }
  const ControlState* Usable(std::int32_t control) const;
  // Neither it nor a holder hidden.
  bool Visible(std::int32_t control) const;
  // Usable, and neither a sheet nor a tab.
  bool TakesFocus(std::int32_t control) const;
  // The next (or previous) control after `from` that takes the focus, in the window's order,
  // round; from one outside that order, the first (or last). 0 when none takes it.
  std::int32_t NextFocus(std::int32_t from, bool forward) const;
  // Before each snapshot, what the window shows is made whole: the focus on a control that
  // takes it (the first in order when it has none, or its control can no longer take it), and
  // every tree's selection on a row it shows (the nearest branch above it shown, when it is
  // closed in).
  void Settle();
  // Moves a tree's selection hidden in a closed branch up to the nearest row shown; whether
  // it moved.
  bool SelectionToShown(ControlState& c);
  const SharedShapes& Shapes(ControlState& c, const SharedRows& rows);
  // Opens or closes the branch at `row`; true when the selection moved as it closed.
  bool ChangeBranch(std::int32_t control, std::int32_t row, bool open);
  // Makes every closed ancestor of the tree row `row` open in the bound list.
  void OpenPathTo(ControlState& c, std::int32_t row);
  // The person moves the selection to `row`: a revealed path that would close under it is
  // made open in the list, as a desktop tree keeps open what it opened, so the tree does not
  // jump. A move that keeps the path (to a sibling) leaves the levels as they are, and so does
  // one onto a branch of the path, which then shows closed (the gesture of its sign).
  void KeepRevealedOpen(ControlState& c, std::int32_t row);
  // Closes the revealed paths of the lists other than `field`, whose event is being taken.
  void ForgetRevealed(std::int32_t field);
  const SharedProperties& Properties(std::size_t index);
  SharedRows Rows(const ListSource& list);
  bool BoundDataChanged() const;
};

// A decimal number as the runtime reads property values: blanks around it allowed.
std::optional<std::int32_t> ParseNumber(std::string_view text);

}  // namespace qx::runtime
