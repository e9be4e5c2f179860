// A small window made in the tests, shaped like the menu's: a button, a sheet holding an
// entry, a check box and a drop list, and a tree list. Its definitions live as long as the
// program, as a module's do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qx/runtime/snapshot.h"

namespace qx::terminal::testing {

inline constexpr std::int32_t kButton = 1;
inline constexpr std::int32_t kTree = 2;
inline constexpr std::int32_t kSheet = 3;
inline constexpr std::int32_t kTab = 4;
inline constexpr std::int32_t kCheck = 5;
inline constexpr std::int32_t kEntry = 6;
inline constexpr std::int32_t kDrop = 7;
inline constexpr std::int32_t kHidden = 8;

struct Row {
  const char* text;
  std::int32_t level;
};

// The window 120 x 120 dialog units (30 x 15 cells) titled "Prueba", with the tree's rows as
// given, none selected and no focus.
runtime::WindowSnapshot TestWindow(const std::vector<Row>& rows);

// Rows with a collapsed branch (Raíz), an expanded one (Otra) and their leaves. "í" is
// Windows-1252, as the window keeps it.
std::vector<Row> MixedTree();

runtime::ControlSnapshot& ControlOf(runtime::WindowSnapshot& s, std::int32_t number);

// The shapes of the lists' rows and their cursor rows made again, as the window makes them
// for each snapshot, after a test changed the rows, the selection or the box row.
void Reshape(runtime::ControlSnapshot& list);
void Reshape(runtime::WindowSnapshot& s);

}  // namespace qx::terminal::testing
