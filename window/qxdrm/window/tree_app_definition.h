// The tree-menu window as stored with the module: the window "P1$WINDOW" and its ten controls.
// Every other part of the window code addresses the controls by these numbers only.
#pragma once

#include <cstdint>
#include <string_view>

#include "qx/runtime/definition.h"

namespace qxdrm::window {

inline constexpr std::string_view kTreeAppDefinitionName = "Qxdrm$qxdrm001";
inline constexpr std::string_view kTreeAppWindowLabel = "P1$WINDOW";

// Control numbers, in definition order.
inline constexpr std::int32_t kButton1 = 1;  // ?BUTTON1, "&Definidos por Usuario"
inline constexpr std::int32_t kList1 = 2;    // ?LIST1, the tree
inline constexpr std::int32_t kSheet1 = 3;   // ?SHEET1
inline constexpr std::int32_t kTab1 = 4;     // ?TAB1, holds 5 to 10
inline constexpr std::int32_t kExact = 5;    // ?LOC:EXACT, check box
inline constexpr std::int32_t kFind = 6;     // ?LOC:FIND, search entry
inline constexpr std::int32_t kList2 = 7;    // ?LIST2, drop-down list of every entry
inline constexpr std::int32_t kButton7 = 8;  // ?BUTTON7, expand all
inline constexpr std::int32_t kButton4 = 9;  // ?BUTTON4, hide the menu
inline constexpr std::int32_t kButton8 = 10; // ?BUTTON8, collapse all
inline constexpr std::int32_t kControlCount = 10;

// The icon files stored next to the module.
inline constexpr std::string_view kExpandIcon = "expandir.ico";
inline constexpr std::string_view kCollapseIcon = "contraer.ico";
inline constexpr std::string_view kRaiseIcon = "subir1.ico";

// Lives for the whole program; the runtime's windows refer to it without copying.
const qx::runtime::WindowDefinition& TreeAppDefinition();

}  // namespace qxdrm::window
