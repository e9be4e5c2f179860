#include "snapshot_properties.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <string>

namespace qx::runtime {

namespace {

// Calls `each(property, value)` for every property of the snapshot's list, in order of number:
// those kept apart (the definition's text while none was set, then position, size and a
// list's selected row, as numbers) merged in one pass with those set, a kept one winning over
// one set with its number. Stops at the first `each` that returns false, and says so.
template <typename Each>
bool ForEachSnapshotProperty(std::int32_t number, const ControlState& c, Each&& each) {
  const Rect rect = WithFrame(number, c.rect);
  constexpr std::int32_t kNumbered[] = {prop::kX, prop::kY, prop::kWidth, prop::kHeight,
                                        prop::kSelected};
  const std::int32_t numbers[] = {rect.x, rect.y, rect.width, rect.height, c.selected};
  static_assert(prop::kText < prop::kX && prop::kX < prop::kY && prop::kY < prop::kWidth &&
                prop::kWidth < prop::kHeight && prop::kHeight < prop::kSelected);
  const std::size_t texts = !c.default_text.empty() && !c.properties.contains(prop::kText);
  const std::size_t kept_count = texts + (c.IsList() ? std::size(numbers) : std::size(numbers) - 1);
  const auto kept = [&](std::size_t k) { return k < texts ? prop::kText : kNumbered[k - texts]; };
  auto set = c.properties.begin();
  for (std::size_t k = 0; k < kept_count || set != c.properties.end();) {
    if (k < kept_count && (set == c.properties.end() || kept(k) <= set->first)) {
      if (set != c.properties.end() && set->first == kept(k)) ++set;  // kept one wins
      const bool going = k < texts ? each(prop::kText, c.default_text)
                                   : each(kept(k), numbers[k - texts]);
      if (!going) return false;
      ++k;
    } else {
      if (!each(set->first, std::string_view(set->second))) return false;
      ++set;
    }
  }
  return true;
}

// Each value as the snapshot's text.
struct AppendTo {
  PropertyList& out;
  bool operator()(std::int32_t property, std::string_view value) const {
    out.AppendInOrder(property, std::string(value));
    return true;
  }
  bool operator()(std::int32_t property, std::int32_t value) const {
    out.AppendInOrder(property, std::to_string(value));
    return true;
  }
};

}  // namespace

PropertyList SnapshotProperties(std::int32_t number, const ControlState& c) {
  PropertyList out;
  out.reserve(c.properties.size() + 6);  // at most six kept apart
  ForEachSnapshotProperty(number, c, AppendTo{out});
  return out;
}

MadeProperties MadeProperties::Make(std::int32_t number, const ControlState& c) {
  return {SharedProperties(SnapshotProperties(number, c)), c.rect, number, c.selected,
          c.IsList()};
}

bool MadeProperties::Shows(std::int32_t number, const ControlState& c) const {
  // The same numbers, in the same places: what they were formatted into is the same too.
  if (number != number_ || c.rect != rect_ || c.selected != selected_ || c.IsList() != list_) {
    return false;
  }
  struct Compare {
    PropertyList::const_iterator at, end;
    bool Next(std::int32_t property) {
      return at != end && (at++)->first == property;
    }
    bool operator()(std::int32_t property, std::string_view value) {
      const PropertyList::const_iterator item = at;
      return Next(property) && item->second == value;
    }
    bool operator()(std::int32_t property, std::int32_t) { return Next(property); }
  };
  Compare compare{list.begin(), list.end()};
  return ForEachSnapshotProperty(number, c, compare) && compare.at == compare.end;
}

namespace {
// Filled in order, never emptied: a process has a definition or two per module.
std::array<std::atomic<const InitialProperties*>, 32> made_lists{};
}  // namespace

const InitialProperties* InitialProperties::For(
    std::span<const std::pair<std::int32_t, ControlState>> controls) {
  for (const auto& [number, c] : controls) {
    if (c.default_text.size() > Control::kText) return nullptr;
  }
  for (std::atomic<const InitialProperties*>& slot : made_lists) {
    const InitialProperties* seen = slot.load(std::memory_order_acquire);
    if (seen == nullptr) {
      std::unique_ptr<InitialProperties> made(new InitialProperties(controls));
      if (slot.compare_exchange_strong(seen, made.get(), std::memory_order_acq_rel)) {
        return made.release();
      }
      // Another window took the slot first; `seen` is what it put there.
    }
    if (seen->Fits(controls)) return seen;
  }
  return nullptr;
}

static_assert(sizeof(InitialProperties) == 64);

InitialProperties::InitialProperties(
    std::span<const std::pair<std::int32_t, ControlState>> controls) {
  controls_.reserve(controls.size());
  for (const auto& [number, c] : controls) {
    // Counted by nobody, so that windows on many threads share it without writing to it: it
    // lives as long as the process.
    const auto* list = new PropertyList(SnapshotProperties(number, c));
    Control& made = controls_.emplace_back();
    made.number = number;
    made.list = c.IsList();
    made.text_size = static_cast<std::uint8_t>(c.default_text.size());
    made.rect = c.rect;
    std::copy(c.default_text.begin(), c.default_text.end(), made.text.begin());
    made.properties =
        SharedProperties(std::shared_ptr<const PropertyList>(std::shared_ptr<const void>(), list));
  }
}

InitialProperties::~InitialProperties() {
  for (const Control& made : controls_) delete &made.properties.Get();
}

bool InitialProperties::Fits(
    std::span<const std::pair<std::int32_t, ControlState>> controls) const {
  if (controls.size() != controls_.size()) return false;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& [number, c] = controls[i];
    const Control& made = controls_[i];
    if (number != made.number || c.IsList() != made.list || c.rect != made.rect ||
        c.default_text != made.Text() || !c.properties.empty() || c.selected != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace qx::runtime
