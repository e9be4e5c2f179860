// Small window definitions for the tests of the runtime and of the module's parts that need a
// window without the module's own definition: the menu window's controls where it has them,
// in a window of its size, under a name and label of the test's own (journal lines carry the
// label).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "qx/runtime/definition.h"

namespace qx::testing {

// The menu window's list, search row and buttons, plus an entry of default size (9).
inline constexpr runtime::ControlDefinition kMenuLikeControls[] = {
    {.number = 1, .name = "?BUTTON1", .kind = runtime::ControlKind::kButton,
     .rect = {3, 57, 209, 14}, .text = "&Aceptar"},
    {.number = 2, .name = "?LIST1", .kind = runtime::ControlKind::kList, .rect = {3, 71, 209, 298},
     .text = "", .list_format = "88L(2)*ITQ'Nombre del Procedimiento'"},
    {.number = 3, .name = "?SHEET1", .kind = runtime::ControlKind::kSheet, .rect = {2, 4, 210, 52},
     .text = ""},
    {.number = 4, .name = "?TAB1", .kind = runtime::ControlKind::kTab, .rect = {}, .text = "",
     .parent = 3},
    {.number = 5, .name = "?LOC:EXACT", .kind = runtime::ControlKind::kCheck, .rect = {195, 19},
     .text = "", .parent = 4, .true_value = "1", .false_value = "0"},
    {.number = 6, .name = "?LOC:FIND", .kind = runtime::ControlKind::kEntry, .rect = {7, 19, 13, 10},
     .text = "", .parent = 4, .picture = "s255"},
    {.number = 7, .name = "?LIST2", .kind = runtime::ControlKind::kDropList,
     .rect = {22, 19, 171, 10}, .text = "", .parent = 4, .list_format = "400L(2)|M@s100@",
     .drop_rows = 35},
    {.number = 8, .name = "?BUTTON7", .kind = runtime::ControlKind::kButton, .rect = {79, 36},
     .text = "&Expandir Todo", .parent = 4, .icon = "expandir.ico"},
    {.number = 9, .name = "?ENTRY", .kind = runtime::ControlKind::kEntry, .rect = {7, 60},
     .text = "", .picture = "s255"},
};

// Where the window stands and how big it is: by default where the system puts it, at the menu
// window's 217 x 374, resizable.
struct WindowShape {
  std::optional<std::int32_t> x, y;
  std::int32_t width = 217;
  std::int32_t height = 374;
  bool resizable = true;
};

constexpr runtime::WindowDefinition SmallWindow(
    std::string_view name, std::string_view label, std::string_view title = "",
    WindowShape shape = {}, std::span<const runtime::ControlDefinition> controls = kMenuLikeControls) {
  return {.name = name,
          .label = label,
          .x = shape.x,
          .y = shape.y,
          .width = shape.width,
          .height = shape.height,
          .title = title,
          .font = {.face = "MS Sans Serif"},
          .icon = "",
          .resizable = shape.resizable,
          .controls = controls};
}

}  // namespace qx::testing
