/*
 * Turns a control's state into a property list in order of number, and keeps such lists for whole
 * sets of controls so that windows that start out alike share them. InitialProperties::For finds
 * or makes a set in a process-wide table of atomic slots, without a lock. Unchanged then hands out
 * a control's shared list for as long as its state still matches.
 */
#include "snapshot_properties.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <memory>

namespace qx::runtime {

PropertyList SnapshotProperties(std::int32_t number, const ControlState& c) {
  // Those kept apart, in order of number, merged in one pass with those set.
  const Rect rect = WithFrame(number, c.rect);
  const std::pair<std::int32_t, std::int32_t> kept[] = {{prop::kX, rect.x},
                                                        {prop::kY, rect.y},
                                                        {prop::kWidth, rect.width},
                                                        {prop::kHeight, rect.height},
                                                        {prop::kSelected, c.selected}};
  static_assert(prop::kX < prop::kY && prop::kY < prop::kWidth && prop::kWidth < prop::kHeight &&
                prop::kHeight < prop::kSelected);
  // kSelected stands last so that leaving it out is a matter of count: 5 entries for a list, 4 for
  // any other control.
  const std::size_t kept_count = c.IsList() ? std::size(kept) : std::size(kept) - 1;
  // A text that was set wins even when it is empty, since presence is tested, not content.
  const bool default_text = !c.default_text.empty() && !c.properties.contains(prop::kText);
  PropertyList out;
  out.reserve(c.properties.size() + kept_count + (default_text ? 1 : 0));
  auto set = c.properties.begin();
  // Both inputs must ascend. If kY is set to "7" and rect.y is 20, the kept entry goes out as "20"
  // and the set one is skipped, so no number appears twice.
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
  if (default_text) out[prop::kText] = std::string(c.default_text);
  return out;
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
    // Acquire pairs with the release in the exchange below, so a set found here is seen fully
    // built.
    const InitialProperties* seen = slot.load(std::memory_order_acquire);
    if (seen == nullptr) {
      std::unique_ptr<InitialProperties> made(new InitialProperties(controls));
      // On failure `made` is destroyed with its lists, and the winner's set is tried like any
      // other.
      if (slot.compare_exchange_strong(seen, made.get(), std::memory_order_acq_rel)) {
        return made.release();
      }
      // Another window took the slot first; `seen` is what it put there.
    }
    if (seen->Fits(controls)) return seen;
  }
  // Every slot holds a set that does not fit; the caller gets none.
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

// The shared pointers own nothing, so the lists are freed by hand, as when a set loses the race
// for its slot.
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

// `index` is the control's place in the span given to For, and is not checked. The default text is
// not compared again here. On nullptr the shared list does not apply.
const SharedProperties* InitialProperties::Unchanged(std::size_t index,
                                                     const ControlState& c) const {
  const Control& made = controls_[index];
  if (!c.properties.empty() || c.selected != 0 || c.rect != made.rect) return nullptr;
  return &made.properties;
}

}  // namespace qx::runtime
