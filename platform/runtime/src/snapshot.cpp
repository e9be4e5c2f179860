// Snapshots: what a front end sees of a window, copied on the window's thread. Rows and
// property maps that did not change since the last snapshot are shared with it, not copied.
#include <algorithm>
#include <memory>
#include <vector>

#include "list_format.h"
#include "presenter_slot.h"
#include "window_state.h"

namespace qx::runtime {

// Every property Property() answers for: those set, plus position and size, plus a list's
// selected row.
SharedProperties Window::State::Properties(std::int32_t number, ControlState& c) const {
  if (c.snapshot_properties_made && c.snapshot_properties_revision == c.properties_revision &&
      c.snapshot_rect == c.rect && c.snapshot_selected == c.selected) {
    return c.snapshot_properties;
  }
  // Those kept apart, in order of number, merged in one pass with those set.
  const Rect rect = WithFrame(number, c.rect);
  std::pair<std::int32_t, std::int32_t> kept[] = {{prop::kX, rect.x},
                                                  {prop::kY, rect.y},
                                                  {prop::kWidth, rect.width},
                                                  {prop::kHeight, rect.height},
                                                  {prop::kSelected, c.selected}};
  static_assert(prop::kX < prop::kY && prop::kY < prop::kWidth && prop::kWidth < prop::kHeight &&
                prop::kHeight < prop::kSelected);
  const std::size_t kept_count = c.IsList() ? std::size(kept) : std::size(kept) - 1;
  PropertyList out;
  out.reserve(c.properties.size() + kept_count);
  auto set = c.properties.begin();
  for (std::size_t k = 0; k < kept_count || set != c.properties.end();) {
    if (k < kept_count && (set == c.properties.end() || kept[k].first <= set->first)) {
      if (set != c.properties.end() && set->first == kept[k].first) ++set;  // kept one wins
      out.AppendInOrder(kept[k].first, std::to_string(kept[k].second));
      ++k;
    } else {
      out.AppendInOrder(set->first, set->second);
      ++set;
    }
  }
  c.snapshot_properties = SharedProperties(std::move(out));
  c.snapshot_properties_revision = c.properties_revision;
  c.snapshot_rect = c.rect;
  c.snapshot_selected = c.selected;
  c.snapshot_properties_made = true;
  return c.snapshot_properties;
}

SharedRows Window::State::Rows(const ListSource& list) {
  const std::optional<std::uint64_t> revision = list.Revision();
  auto cached = std::find_if(rows_cache.begin(), rows_cache.end(),
                             [&list](const RowsCache& r) { return r.list == &list; });
  if (revision && cached != rows_cache.end() && cached->revision == *revision) {
    return cached->rows;
  }
  const std::int32_t count = list.RowCount();
  std::vector<RowSnapshot> rows;
  rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::int32_t row = 1; row <= count; ++row) rows.push_back(list.Row(row));
  SharedRows shared(std::move(rows));
  if (revision) {
    if (cached == rows_cache.end()) cached = rows_cache.insert(rows_cache.end(), {&list, 0, {}});
    cached->revision = *revision;
    cached->rows = shared;
  }
  return shared;
}

std::shared_ptr<const WindowSnapshot> Window::State::MakeSnapshot() {
  auto snapshot = std::make_shared<WindowSnapshot>();
  ControlState& self = *Find(kWindowControl);
  snapshot->window_id = id;
  snapshot->thread = owner_thread;
  snapshot->sequence = ++sequence;
  snapshot->label = std::string(definition.label);
  snapshot->title = Property(kWindowControl, prop::kText);
  snapshot->rect = self.rect;
  snapshot->hidden = Flag(kWindowControl, prop::kHide);
  snapshot->focus = focus;
  snapshot->alert_keys.assign(alert_keys.begin(), alert_keys.end());
  snapshot->properties = Properties(kWindowControl, self);
  snapshot->definition = &definition;

  snapshot->controls.reserve(controls.size() - 1);
  for (auto& [number, c] : controls) {
    if (number == kWindowControl) continue;
    ControlSnapshot& out = snapshot->controls.emplace_back();
    out.number = number;
    out.name = std::string(c.definition->name);
    out.kind = c.definition->kind;
    out.rect = c.rect;
    out.text = Property(number, prop::kText);
    out.hidden = Flag(number, prop::kHide);
    out.disabled = Flag(number, prop::kDisable);
    if (c.field != nullptr) out.value = c.field->Value();
    out.tree = c.IsList() && IsTreeFormat(c.definition->list_format);
    if (c.list != nullptr) out.rows = Rows(*c.list);
    out.selected_row = c.selected;
    out.properties = Properties(number, c);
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
    if (c.field != nullptr && c.field->Value() != shown.value) return true;
    if (c.list != nullptr) {
      const std::optional<std::uint64_t> revision = c.list->Revision();
      if (!revision) return true;
      const auto* list = c.list;  // a structured binding is no variable to capture
      const auto cached = std::find_if(rows_cache.begin(), rows_cache.end(),
                                       [list](const RowsCache& r) { return r.list == list; });
      if (cached == rows_cache.end() || cached->revision != *revision) return true;
    }
  }
  return false;
}

void Window::State::Publish() {
  stale = false;  // bound data changed since is still looked for: see PublishIfChanged
  if (!queue->IsOpen()) return;
  PresenterUse presenter;
  if (!presenter) return;
  std::shared_ptr<const WindowSnapshot> snapshot = MakeSnapshot();
  last_published = snapshot;
  presenter->Publish(std::move(snapshot));
}

namespace {
thread_local int t_deferring = 0;
// Made when a window is first marked and freed once published, so that nothing is left for the
// thread's exit: a thread_local with a destructor crashes there under mingw, whose thread-local
// storage may be freed before such a destructor runs.
thread_local std::vector<std::weak_ptr<Publishable>>* t_pending = nullptr;
}  // namespace

PublishAtNextWait::PublishAtNextWait() { ++t_deferring; }
PublishAtNextWait::~PublishAtNextWait() {
  if (--t_deferring == 0) PublishPending();
}

bool PublishingDeferred() { return t_deferring > 0; }

void PublishLater(const std::shared_ptr<Publishable>& window) {
  if (t_pending == nullptr) t_pending = new std::vector<std::weak_ptr<Publishable>>();
  for (const std::weak_ptr<Publishable>& marked : *t_pending) {
    if (marked.lock() == window) return;
  }
  t_pending->push_back(window);
}

void PublishPending() {
  // Taken whole first: publishing reaches the presenter, which may open or show a window.
  const std::unique_ptr<std::vector<std::weak_ptr<Publishable>>> marked(t_pending);
  t_pending = nullptr;
  if (marked == nullptr) return;
  for (const std::weak_ptr<Publishable>& weak : *marked) {
    if (const std::shared_ptr<Publishable> window = weak.lock()) window->PublishIfMarked();
  }
}

void Window::State::PublishIfChanged() {
  const bool changed = stale || (event_taken && BoundDataChanged());
  event_taken = false;
  if (changed) Publish();
}

}  // namespace qx::runtime
