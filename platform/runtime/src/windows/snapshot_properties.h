// A control's properties as a snapshot carries them: those the program set, the definition's
// text while none was set, position and size, and a list's selected row, each as text. Until
// the program changes a control they are the same for every window of its definition, so
// those lists are made once and shared by all of them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window_state.h"

namespace qx::runtime {

PropertyList SnapshotProperties(std::int32_t number, const ControlState& control);

// A list a snapshot carried, with the numbers it was made from: another window's control set
// up the same way shows the same list, and can share it.
class MadeProperties {
 public:
  MadeProperties() = default;
  static MadeProperties Make(std::int32_t number, const ControlState& control);

  // Whether SnapshotProperties(number, control) would make `list` now, found without making it.
  bool Shows(std::int32_t number, const ControlState& control) const;

  SharedProperties list;

 private:
  MadeProperties(SharedProperties made, Rect rect, std::int32_t number, std::int32_t selected,
                 bool is_list)
      : list(std::move(made)), rect_(rect), number_(number), selected_(selected), list_(is_list) {}

  Rect rect_;
  std::int32_t number_ = 0;
  std::int32_t selected_ = 0;
  bool list_ = false;
};

// The lists of one definition's controls as a window makes them, before any change.
class alignas(64) InitialProperties {
 public:
  // The lists for the controls of a window just made, found by what they are made of (a
  // definition of a module unloaded and loaded again may come back elsewhere). They never go
  // away, so a snapshot shares them without counting. nullptr when a few dozen different
  // definitions took all the room, or a control's text is too long to keep here: that window
  // makes its own.
  static const InitialProperties* For(
      std::span<const std::pair<std::int32_t, ControlState>> controls);

  // Only one made and never published (another window's took its place) is destroyed.
  ~InitialProperties();
  InitialProperties(const InitialProperties&) = delete;
  InitialProperties& operator=(const InitialProperties&) = delete;

  // Control `index`'s list while it is as the window made it; nullptr once it changed. Asked
  // for every control of every snapshot, so here where a caller can have it inline.
  const SharedProperties* Unchanged(std::size_t index, const ControlState& control) const;

 private:
  // What every window of the definition checks, on every thread: on lines of their own, in
  // one block that holds nothing else, so that no thread's own data shares them.
  struct alignas(64) Control {
    static constexpr std::size_t kText = 23;  // longer default texts are not shared
    std::int32_t number;
    bool list;
    std::uint8_t text_size;
    Rect rect;
    std::array<char, kText> text;
    SharedProperties properties;
    std::string_view Text() const { return {text.data(), text_size}; }
  };
  static_assert(sizeof(Control) == 64);

  explicit InitialProperties(std::span<const std::pair<std::int32_t, ControlState>> controls);
  bool Fits(std::span<const std::pair<std::int32_t, ControlState>> controls) const;

  std::vector<Control> controls_;
};

inline const SharedProperties* InitialProperties::Unchanged(std::size_t index,
                                                            const ControlState& c) const {
  const Control& made = controls_[index];
  if (!c.properties.empty() || c.selected != 0 || c.rect != made.rect) return nullptr;
  return &made.properties;
}

}  // namespace qx::runtime
