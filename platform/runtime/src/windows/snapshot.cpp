// Snapshots: what a front end sees of a window, copied on the window's thread. Rows and
// property maps that did not change since the last snapshot are shared with it, not copied.
#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "list_format.h"
#include "presenter_slot.h"
#include "snapshot_properties.h"
#include "qx/text.h"
#include "threads/thread_state.h"
#include "tree_paths.h"
#include "window_state.h"

namespace qx::runtime {

// Every property Property() answers for: those set, plus position and size, plus a list's
// selected row; while the control is as the window made it, the list every window of its
// definition shares.
const SharedProperties& Window::State::Properties(std::size_t index) {
  auto& [number, c] = controls[index];
  if (initial != nullptr) {
    if (const SharedProperties* unchanged = initial->Unchanged(index, c)) return *unchanged;
  }
  if (c.snapshot_properties_made && c.snapshot_properties_revision == c.properties_revision &&
      c.snapshot_rect == c.rect && c.snapshot_selected == c.selected) {
    return c.snapshot_properties;
  }
  LeftBehind* left = ThreadLeftBehind();
  std::vector<MadeProperties>* lists = left != nullptr ? &left->made_lists : nullptr;
  MadeProperties* last = lists != nullptr && index < lists->size() ? &(*lists)[index] : nullptr;
  if (last != nullptr && last->Shows(number, c)) {
    c.snapshot_properties = last->list;
  } else {
    MadeProperties now = MadeProperties::Make(number, c);
    c.snapshot_properties = now.list;
    if (lists != nullptr) {
      if (last == nullptr) lists->resize(index + 1);
      (*lists)[index] = std::move(now);
    }
  }
  c.snapshot_properties_revision = c.properties_revision;
  c.snapshot_rect = c.rect;
  c.snapshot_selected = c.selected;
  c.snapshot_properties_made = true;
  return c.snapshot_properties;
}

namespace {

// What a snapshot shows of a control's text and flags, as Stored and Flag answer for them.
struct Shown {
  std::string_view text;
  bool hidden = false;
  bool disabled = false;
};

// One look at the properties set, which most controls have none of.
Shown ShownOf(const ControlState& c) {
  static_assert(prop::kText < prop::kDisable && prop::kDisable < prop::kHide);
  Shown shown{c.default_text};
  for (const auto& [property, value] : c.properties) {
    if (property > prop::kHide) break;
    if (property == prop::kText) {
      shown.text = value;
    } else if (property == prop::kDisable) {
      shown.disabled = ParseNumber(value).value_or(0) != 0;
    } else if (property == prop::kHide) {
      shown.hidden = ParseNumber(value).value_or(0) != 0;
    }
  }
  return shown;
}

}  // namespace

SharedRows Window::State::Rows(const ListSource& list) {
  const std::optional<std::uint64_t> revision = list.Revision();
  RowsCache* cached = rows_cache.Find(&list);
  if (revision && cached != nullptr && cached->revision == *revision) return cached->rows;
  const std::int32_t count = std::max(list.RowCount(), 0);
  std::shared_ptr<std::vector<RowSnapshot>> rows;
  if (LeftBehind* left = ThreadLeftBehind(); left != nullptr) rows = std::move(left->rows);
  if (rows == nullptr) rows = std::make_shared<std::vector<RowSnapshot>>();
  rows->resize(static_cast<std::size_t>(count));
  list.FillRows(*rows);
  SharedRows shared(std::move(rows));
  if (revision) {
    if (cached == nullptr) cached = &rows_cache.Add(&list);
    cached->revision = *revision;
    cached->rows = shared;
  }
  return shared;
}

namespace {

// Made afresh for each snapshot that asks: only a reader of the records does.
std::shared_ptr<const ListFields> FieldsOf(const ListSource& list, std::size_t count) {
  const std::span<const std::string_view> names = list.FieldNames();
  if (names.empty()) return nullptr;
  auto fields = std::make_shared<ListFields>();
  fields->names.assign(names.begin(), names.end());
  fields->rows.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    list.FillFields(static_cast<std::int32_t>(i + 1), fields->rows[i]);
  }
  return fields;
}

}  // namespace

const SharedShapes& Window::State::Shapes(ControlState& c, const SharedRows& rows) {
  const std::optional<std::uint64_t> revision = c.list->Revision();
  if (c.shapes_made && revision && c.shapes_revision == *revision && c.shapes_revealed == c.revealed &&
      c.shapes.size() == rows.size()) {
    return c.shapes;
  }
  std::shared_ptr<std::vector<RowShape>> shapes = c.shapes.TakeIfOnly();
  if (shapes == nullptr) {
    if (LeftBehind* left = ThreadLeftBehind(); left != nullptr) shapes = std::move(left->shapes);
  }
  if (shapes == nullptr) shapes = std::make_shared<std::vector<RowShape>>();
  ShapeRows(rows.Get(), IsTreeFormat(c.definition->list_format), c.revealed, *shapes);
  c.shapes = SharedShapes(std::move(shapes));
  c.shapes_revision = revision.value_or(0);
  c.shapes_revealed = c.revealed;
  c.shapes_made = revision.has_value();
  return c.shapes;
}

Window::State::~State() {
  last_published.reset();  // the rows are the thread's to reuse only if no snapshot has them
  LeftBehind* left = ThreadLeftBehind();
  if (left == nullptr) return;
  for (auto& [number, c] : controls) {
    std::shared_ptr<std::vector<RowShape>> shapes = c.shapes.TakeIfOnly();
    if (shapes != nullptr && left->shapes == nullptr) left->shapes = std::move(shapes);
  }
  rows_cache.ForEach([left](RowsCache& cached) {
    std::shared_ptr<std::vector<RowSnapshot>> rows = cached.rows.TakeIfOnly();
    if (rows != nullptr && (left->rows == nullptr || rows->capacity() > left->rows->capacity())) {
      left->rows = std::move(rows);
    }
  });
}

std::shared_ptr<const WindowSnapshot> Window::State::MakeSnapshot(bool fields) {
  // The snapshot's texts start empty: appended to, with no check for a text that overlaps its
  // own, as an assignment must make.
  auto snapshot = std::make_shared<WindowSnapshot>();
  snapshot->window_id = id;
  snapshot->thread = owner_thread;
  snapshot->sequence = ++sequence;
  snapshot->label.append(definition.label);
  snapshot->focus = focus;
  snapshot->input_taken = input_taken;
  snapshot->held = held;
  snapshot->alert_keys = alert_keys;
  snapshot->definition = &definition;

  snapshot->controls.reserve(controls.size() - 1);
  for (std::size_t index = 0; index < controls.size(); ++index) {
    auto& [number, c] = controls[index];
    const Shown shown = ShownOf(c);
    if (number == kWindowControl) {
      snapshot->title.append(shown.text);
      snapshot->rect = c.rect;
      snapshot->hidden = shown.hidden;
      snapshot->properties = Properties(index);
      continue;
    }
    ControlSnapshot& out = snapshot->controls.emplace_back();
    out.number = number;
    out.name.append(c.definition->name);
    out.kind = c.definition->kind;
    out.rect = c.rect;
    out.text.append(shown.text);
    out.hidden = shown.hidden;
    out.disabled = shown.disabled;
    if (c.field != nullptr) c.field->ValueInto(out.value);
    out.tree = c.IsList() && IsTreeFormat(c.definition->list_format);
    if (c.list != nullptr) {
      out.rows = Rows(*c.list);
      if (fields) out.fields = FieldsOf(*c.list, out.rows.size());
      // A flat list shows every row as it is: its shapes are left empty (see RowShape).
      if (c.IsList() && out.tree) out.shapes = Shapes(c, out.rows);
    }
    out.selected_row = c.selected;
    out.revealed_row = c.revealed;
    out.box_row = c.box;
    out.cursor_row = c.definition->kind == ControlKind::kDropList ? c.box : c.selected;
    if (c.definition->kind == ControlKind::kEntry) {
      const auto end = static_cast<std::int32_t>(TrimRight(out.value).size());
      const auto clamp = [end](std::int32_t at) { return std::clamp(at, 0, end); };
      // Past the text's end only over the blanks that pad it: a blank just typed there is
      // the person's, and the next letter goes after it.
      const bool as_typed = TrimRight(c.typed) == TrimRight(out.value);
      const auto room = static_cast<std::int32_t>(std::min<std::size_t>(as_typed ? c.typed.size() : 0, INT32_MAX));
      out.cursor = c.cursor < 0 ? end : std::clamp(c.cursor, 0, std::max(end, room));
      out.selection_start = clamp(std::min(c.selection_start, c.selection_end));
      out.selection_end = clamp(std::max(c.selection_start, c.selection_end));
    }
    // From the control that holds it, made before it (a definition lists a holder first).
    const ControlSnapshot* holder =
        c.definition->parent != kWindowControl ? snapshot->Control(c.definition->parent) : nullptr;
    if (c.definition->parent != kWindowControl && holder == nullptr) {
      out.visible = Visible(number);
      out.usable = !held && Usable(number) != nullptr;
    } else {
      out.visible = !shown.hidden && (holder == nullptr || holder->visible);
      out.usable = !held && out.visible && !shown.disabled && (holder == nullptr || holder->usable);
    }
    out.properties = Properties(index);
    out.definition = c.definition;
  }
  return snapshot;
}

bool Window::State::BoundDataChanged() const {
  if (last_published == nullptr) return true;
  std::size_t index = 0;
  for (const auto& [number, c] : controls) {
    if (number == kWindowControl) continue;
    const ControlSnapshot& shown = last_published->controls.at(index++);
    if (c.field != nullptr && !c.field->Holds(shown.value)) return true;
    if (c.list != nullptr) {
      const std::optional<std::uint64_t> revision = c.list->Revision();
      if (!revision) return true;
      const RowsCache* cached = rows_cache.Find(c.list);
      if (cached == nullptr || cached->revision != *revision) return true;
    }
  }
  return false;
}

void Window::State::Publish() {
  stale = false;  // bound data changed since is still looked for: see PublishIfChanged
  if (!queue->IsOpen()) return;
  PresenterUse presenter;
  if (!presenter) return;
  Settle();
  stale = false;
  std::shared_ptr<const WindowSnapshot> snapshot = MakeSnapshot(presenter->WantsListFields());
  last_published = snapshot;
  presenter->Publish(std::move(snapshot));
}

namespace {
thread_local constinit int t_deferring = 0;
// Made in the thread's own room when a window is first marked and ended once published, so
// that nothing is left for the thread's exit: a thread_local with a destructor crashes there
// under mingw, whose thread-local storage may be freed before such a destructor runs. The first
// window marked is held in the record itself: a thread marks one window at a time, and so
// makes no allocation for it.
struct Pending {
  std::weak_ptr<Publishable> first;
  std::vector<std::weak_ptr<Publishable>> more;
};
struct PendingRoom {
  alignas(Pending) unsigned char bytes[sizeof(Pending)]{};
  Pending* held = nullptr;  // in `bytes`, while a window is marked
};
// Set before the thread runs: a read needs no check that it was made.
thread_local constinit PendingRoom t_pending;
}  // namespace

PublishAtNextWait::PublishAtNextWait() { ++t_deferring; }
PublishAtNextWait::~PublishAtNextWait() {
  if (--t_deferring == 0) PublishPending();
}

bool PublishingDeferred() { return t_deferring > 0; }

void PublishLater(const std::shared_ptr<Publishable>& window) {
  PendingRoom& room = t_pending;
  if (room.held == nullptr) {
    room.held = new (room.bytes) Pending{window, {}};
    return;
  }
  if (room.held->first.lock() == window) return;
  for (const std::weak_ptr<Publishable>& marked : room.held->more) {
    if (marked.lock() == window) return;
  }
  room.held->more.push_back(window);
}

void PublishPending() {
  PendingRoom& room = t_pending;
  if (room.held == nullptr) return;
  // Taken whole first: publishing reaches the presenter, which may open or show a window.
  const Pending marked(std::move(*room.held));
  room.held->~Pending();
  room.held = nullptr;
  const auto publish = [](const std::weak_ptr<Publishable>& weak) {
    if (const std::shared_ptr<Publishable> window = weak.lock()) window->PublishIfMarked();
  };
  publish(marked.first);
  for (const std::weak_ptr<Publishable>& weak : marked.more) publish(weak);
}

void Window::State::PublishIfChanged() {
  const bool changed = stale || (event_taken && BoundDataChanged());
  event_taken = false;
  if (changed) Publish();
}

}  // namespace qx::runtime
