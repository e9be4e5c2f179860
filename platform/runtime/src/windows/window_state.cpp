#include "window_state.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "control_geometry.h"
#include "journal/journal_text.h"
#include "list_format.h"
#include "qx/runtime/journal.h"
#include "snapshot_properties.h"
#include "threads/thread_state.h"

namespace qx::runtime {
namespace {

// Window numbers are unique, never reused, and grow on each thread. With the journal on (a
// script, an audit) they are taken one at a time, so that they also count the windows in the
// order they were made, as the journal names them; with it off each thread takes a block of
// them at once, so that menus opening on many threads do not all write the one counter for
// every window. Front ends stack windows in the order they first show them.
constexpr std::int32_t kNumbersAtOnce = 64;

// Alone on its cache line, so that nothing else misses the cache when it is written.
struct alignas(64) WindowNumbers {
  std::atomic<std::int32_t> next{1};
};
WindowNumbers window_numbers;

struct NumbersHere {
  std::int32_t next = 0;
  std::int32_t end = 0;  // the block taken ends before it
};
thread_local constinit NumbersHere t_numbers{};

std::int32_t NextWindowNumber() {
  if (journal::Enabled()) {
    t_numbers = {};  // a block taken before would give numbers below those taken since
    return window_numbers.next.fetch_add(1, std::memory_order_relaxed);
  }
  if (t_numbers.next == t_numbers.end) {
    t_numbers.next = window_numbers.next.fetch_add(kNumbersAtOnce, std::memory_order_relaxed);
    t_numbers.end = t_numbers.next + kNumbersAtOnce;
  }
  return t_numbers.next++;
}

std::string Describe(const WindowDefinition& window, std::int32_t control) {
  return "window " + JournalText(window.label) + " (" + JournalText(window.name) + "), control " +
         std::to_string(control);
}

}  // namespace

namespace {
// Found once per thread, then kept at hand in a plain pointer (trivially destroyed, as a
// thread_local with a destructor crashes at a thread's exit under mingw), cleared as the
// thread ends.
thread_local constinit LeftBehind* t_left_behind = nullptr;
const ThreadVariable kLeftBehind = {
    sizeof(LeftBehind), alignof(LeftBehind),
    [](void* instance, const void*) { new (instance) LeftBehind(); },
    [](void* instance) {
      auto* left = static_cast<LeftBehind*>(instance);
      if (t_left_behind == left) t_left_behind = nullptr;
      left->~LeftBehind();
    },
    nullptr};
}  // namespace

LeftBehind* ThreadLeftBehind() {
  if (t_left_behind != nullptr) return t_left_behind;
  detail::ThreadState* thread = detail::ThreadState::Current();
  if (thread == nullptr) return nullptr;  // its end handled already
  t_left_behind = static_cast<LeftBehind*>(thread->InstanceOf(kLeftBehind));
  return t_left_behind;
}

ControlList::ControlList() {
  if (LeftBehind* left = ThreadLeftBehind()) swap(left->controls);
}

ControlList::~ControlList() {
  clear();
  LeftBehind* left = ThreadLeftBehind();
  if (left != nullptr && capacity() > left->controls.capacity()) swap(left->controls);
}

QueueHandle::QueueHandle() {
  if (LeftBehind* left = ThreadLeftBehind()) queue_ = std::move(left->queue);
  if (queue_ == nullptr) queue_ = std::make_shared<EventQueue>();
}

QueueHandle::~QueueHandle() {
  // Closed, and emptied with it: the window closes its queue before it goes. Taken out of the
  // registry as it closed, it is held elsewhere only by a poster that found it before.
  if (queue_.use_count() != 1 || queue_->IsOpen()) return;
  LeftBehind* left = ThreadLeftBehind();
  if (left != nullptr && left->queue == nullptr) left->queue = std::move(queue_);
}

Rect WithFrame(std::int32_t control, const Rect& kept) {
  if (control != kWindowControl) return kept;
  return {kept.x, kept.y, kept.width + kFrameWidth, kept.height + kFrameHeight};
}

Rect WithoutFrame(std::int32_t control, const Rect& seen) {
  if (control != kWindowControl) return seen;
  return {seen.x, seen.y, seen.width - kFrameWidth, seen.height - kFrameHeight};
}

std::optional<std::int32_t> ParseNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Window::State::State(const WindowDefinition& window, std::span<const Binding> bindings)
    : definition(window), id(NextWindowNumber()) {
  // Made in the definition's order (a parent comes before its children), then put in order
  // of number, which a definition usually is already.
  controls.reserve(window.controls.size() + 1);
  const auto made = [this](std::int32_t number) {
    // At its number while the numbers so far are 0, 1, 2, ...
    const auto at = static_cast<std::size_t>(number);
    if (at < controls.size() && controls[at].first == number) {
      return controls.begin() + static_cast<std::ptrdiff_t>(at);
    }
    return std::find_if(controls.begin(), controls.end(),
                        [number](const auto& entry) { return entry.first == number; });
  };
  // Each made where it stays: a ControlState is large, and moving one in costs a copy.
  const auto make = [this](std::int32_t number) -> ControlState& {
    return controls
        .emplace_back(std::piecewise_construct, std::forward_as_tuple(number),
                      std::forward_as_tuple())
        .second;
  };
  ControlState& self = make(kWindowControl);
  self.rect = InitialRect(window);
  self.default_text = window.title;

  bool in_order = true;
  std::int32_t highest = kWindowControl;
  for (const ControlDefinition& c : window.controls) {
    // Above every number so far: new without looking.
    const bool after_last = c.number > highest;
    highest = std::max(highest, c.number);
    if (c.number == kWindowControl || (!after_last && made(c.number) != controls.end())) {
      throw std::invalid_argument(Describe(window, c.number) +
                                  ": the number is the window's or is used twice");
    }
    in_order = in_order && after_last;
    const auto parent = c.parent == kWindowControl ? controls.end() : made(c.parent);
    const Rect* parent_rect = parent != controls.end() ? &parent->second.rect : nullptr;
    // Room reserved: parent_rect holds.
    ControlState& state = make(c.number);
    state.definition = &c;
    state.rect = InitialRect(c, parent_rect);
    state.default_text = c.text;
  }
  if (!in_order) {
    std::sort(controls.begin(), controls.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  for (const Binding& b : bindings) {
    ControlState* control = Find(b.control);
    if (control == nullptr || control->definition == nullptr) {
      throw std::invalid_argument(Describe(window, b.control) +
                                  ": bound, but the definition has no such control");
    }
    const ControlKind kind = control->definition->kind;
    const bool list_fits = b.list == nullptr || control->IsList();
    const bool field_fits = b.field == nullptr || kind == ControlKind::kEntry ||
                            kind == ControlKind::kCheck || kind == ControlKind::kDropList;
    if (!list_fits || !field_fits) {
      throw std::invalid_argument(Describe(window, b.control) +
                                  (list_fits ? ": a variable bound to a control that edits none"
                                             : ": rows bound to a control that is not a list"));
    }
    if (b.list != nullptr) control->list = b.list;
    if (b.field != nullptr) control->field = b.field;
  }
  initial = InitialProperties::For(controls);
}

const ControlState* Window::State::Search(std::int32_t control) const {
  const auto found = std::lower_bound(
      controls.begin(), controls.end(), control,
      [](const auto& entry, std::int32_t number) { return entry.first < number; });
  return found == controls.end() || found->first != control ? nullptr : &found->second;
}

std::string Window::State::Property(std::int32_t control, std::int32_t property) const {
  const ControlState* c = Find(control);
  if (c == nullptr) return {};
  const Rect rect = WithFrame(control, c->rect);
  switch (property) {
    case prop::kX: return std::to_string(rect.x);
    case prop::kY: return std::to_string(rect.y);
    case prop::kWidth: return std::to_string(rect.width);
    case prop::kHeight: return std::to_string(rect.height);
    case prop::kSelected:
      if (c->IsList()) return std::to_string(c->selected);
      break;
    default: break;
  }
  return std::string(Stored(*c, property));
}

const char* Window::State::Store(std::int32_t control, std::int32_t property,
                                 std::string_view value) {
  ControlState* c = Find(control);
  if (c == nullptr) return "no such control";
  Rect rect = WithFrame(control, c->rect);
  std::int32_t* position = nullptr;
  switch (property) {
    case prop::kX: position = &rect.x; break;
    case prop::kY: position = &rect.y; break;
    case prop::kWidth: position = &rect.width; break;
    case prop::kHeight: position = &rect.height; break;
    default: break;
  }
  const bool selects = property == prop::kSelected && c->IsList();
  if (position != nullptr || selects) {
    const std::optional<std::int32_t> number = ParseNumber(value);
    if (!number) return "not a number";
    if (selects) {
      SetSelection(*c, *number);
    } else {
      *position = *number;
      c->rect = WithoutFrame(control, rect);
    }
  } else {
    c->properties[property].assign(value);
    ++c->properties_revision;
  }
  stale = true;
  return nullptr;
}

bool Window::State::Flag(std::int32_t control, std::int32_t property) const {
  const ControlState* c = Find(control);
  if (c == nullptr) return false;
  switch (property) {
    case prop::kX:
    case prop::kY:
    case prop::kWidth:
    case prop::kHeight:
    case prop::kSelected:
      return ParseNumber(Property(control, property)).value_or(0) != 0;
    default:
      return ParseNumber(Stored(*c, property)).value_or(0) != 0;
  }
}

void Window::State::SetSelection(ControlState& list, std::int32_t row) {
  const std::int32_t count = list.list != nullptr ? list.list->RowCount() : 0;
  list.selected = row < 1 ? 0 : std::min(row, count);
  list.revealed = list.selected;
  stale = true;
  if (list.definition == nullptr) return;
  if (list.definition->kind == ControlKind::kDropList) {
    list.box = list.selected;
  } else if (list.selected != 0 && IsTreeFormat(list.definition->list_format)) {
    // The menu's current entry: a drop-down list over the same rows shows it in its box.
    for (auto& [number, other] : controls) {
      if (other.list == list.list && other.definition != nullptr &&
          other.definition->kind == ControlKind::kDropList) {
        other.box = list.selected;
      }
    }
  }
}

void Window::State::Journal(std::string_view what) const {
  if (!journal::Enabled()) return;
  journal::Record("window " + JournalText(definition.label) + " " + std::string(what));
}

}  // namespace qx::runtime
