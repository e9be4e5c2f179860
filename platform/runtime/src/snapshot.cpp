// Snapshots: what a front end sees of a window, copied on the window's thread.
#include <algorithm>

#include "list_format.h"
#include "presenter_slot.h"
#include "window_state.h"

namespace qx::runtime {

// Every property Property() answers for: those set, plus position and size, plus a list's
// selected row.
std::map<std::int32_t, std::string> Window::State::Properties(std::int32_t number,
                                                              const ControlState& c) const {
  std::map<std::int32_t, std::string> out = c.properties;
  const Rect rect = WithFrame(number, c.rect);
  out[prop::kX] = std::to_string(rect.x);
  out[prop::kY] = std::to_string(rect.y);
  out[prop::kWidth] = std::to_string(rect.width);
  out[prop::kHeight] = std::to_string(rect.height);
  if (c.IsList()) out[prop::kSelected] = std::to_string(c.selected);
  return out;
}

std::shared_ptr<const WindowSnapshot> Window::State::MakeSnapshot() {
  auto snapshot = std::make_shared<WindowSnapshot>();
  const ControlState& self = controls.at(kWindowControl);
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
  for (const auto& [number, c] : controls) {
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
    if (c.list != nullptr) {
      const std::int32_t count = c.list->RowCount();
      out.rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
      for (std::int32_t row = 1; row <= count; ++row) out.rows.push_back(c.list->Row(row));
    }
    out.selected_row = c.selected;
    out.properties = Properties(number, c);
    out.definition = c.definition;
  }
  return snapshot;
}

void Window::State::Publish() {
  if (!queue->IsOpen()) return;
  PresenterUse presenter;
  if (!presenter) return;
  presenter->Publish(MakeSnapshot());
}

}  // namespace qx::runtime
