// What a front end sees of an open window: an immutable copy made on the window's thread
// after each event it processed and on every redisplay. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qx/runtime/definition.h"

namespace qx::runtime {

struct RowSnapshot {
  std::string text;
  std::int32_t normal_fg = kNoColour;
  std::int32_t normal_bg = kNoColour;
  std::int32_t selected_fg = kNoColour;
  std::int32_t selected_bg = kNoColour;
  std::int32_t icon = 0;
  std::int32_t level = 1;  // signed: negative marks a collapsed branch (tree lists only)
};

struct ControlSnapshot {
  std::int32_t number = 0;
  std::string name;
  ControlKind kind = ControlKind::kButton;
  Rect rect;                 // current position and size (7C02h..7C05h)
  std::string text;          // current 7C00h
  bool hidden = false;       // 7C65h is 1
  bool disabled = false;     // 7C5Fh is 1
  std::string value;         // the bound variable, for entries and check boxes
  bool tree = false;         // a list drawn as a tree
  std::vector<RowSnapshot> rows;
  std::int32_t selected_row = 0;  // 0 = none
  std::map<std::int32_t, std::string> properties;  // every property set, by number
  const ControlDefinition* definition = nullptr;   // the stored definition, for fonts and colours
};

struct WindowSnapshot {
  std::int32_t window_id = 0;
  std::int32_t thread = 0;   // the number of the thread that owns the window
  std::uint64_t sequence = 0;  // grows with each snapshot of the same window
  std::string label;
  std::string title;
  Rect rect;  // the client area; the window's 7C04h and 7C05h add its frame (see window.h)
  bool hidden = false;
  std::int32_t focus = 0;    // the control with the focus, 0 for none
  std::vector<std::int32_t> alert_keys;
  std::map<std::int32_t, std::string> properties;  // the window's own (control 0)
  std::vector<ControlSnapshot> controls;
  const WindowDefinition* definition = nullptr;

  const ControlSnapshot* Control(std::int32_t number) const {
    for (const ControlSnapshot& c : controls) {
      if (c.number == number) return &c;
    }
    return nullptr;
  }
};

}  // namespace qx::runtime
