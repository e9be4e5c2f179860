// A stored window definition: the window and its controls as data, reviewable line by line.
// The module keeps its definitions; the runtime creates windows from them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qx::runtime {

enum class ControlKind { kButton, kList, kSheet, kTab, kCheck, kEntry, kDropList };

// A width or height the control takes from its own content.
inline constexpr std::int32_t kDefaultSize = -1;
// No colour of its own: the default applies.
inline constexpr std::int32_t kNoColour = -1;

struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = kDefaultSize;
  std::int32_t height = kDefaultSize;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Font {
  std::string_view face;
  std::int32_t points = 8;
  std::int32_t weight = 400;  // 400 normal, 700 bold
  std::int32_t colour = kNoColour;
  friend constexpr bool operator==(const Font&, const Font&) = default;
};

// Attributes a control does not have default to empty, so a definition names only the ones
// it sets (designated initializers, without warnings for the rest).
struct ControlDefinition {
  std::int32_t number;             // 1, 2, ... in definition order
  std::string_view name;           // "?BUTTON1"
  ControlKind kind;
  Rect rect;                       // for a tab: the sheet's area (all zero, default size)
  std::string_view text{};         // "&Definidos por Usuario"; "" for none
  std::int32_t parent = 0;         // the sheet of a tab, the tab of the controls on it; 0 = window
  std::optional<Font> font{};      // nullopt: the window's font
  std::int32_t background = kNoColour;
  std::string_view list_format{};  // lists: "88L(2)*ITQ'Nombre del Procedimiento'"
  std::int32_t drop_rows = 0;      // drop-down lists: rows visible when dropped
  std::string_view message{};      // status-bar message
  std::string_view tip{};
  std::string_view picture{};      // entry picture, such as "s255"
  std::string_view icon{};         // icon file of a button, such as "expandir.ico"
  std::string_view true_value{};   // check boxes: the variable's value when checked
  std::string_view false_value{};
  friend constexpr bool operator==(const ControlDefinition&, const ControlDefinition&) = default;
};

struct WindowDefinition {
  std::string_view name;                 // where it is stored: "Qxdrm$qxdrm001"
  std::string_view label;                // the window's label: "P1$WINDOW"
  std::optional<std::int32_t> x;         // nullopt: chosen by the system
  std::optional<std::int32_t> y;
  std::int32_t width;
  std::int32_t height;
  std::string_view title;                // "" for none
  Font font;
  std::int32_t background = kNoColour;   // blue-green-red
  std::string_view icon;                 // "" for the system's standard application icon
  bool resizable = false;
  std::span<const ControlDefinition> controls;
};

}  // namespace qx::runtime
