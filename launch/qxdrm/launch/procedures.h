// The sibling procedures the menu starts, each imported by its exported name and resolved by
// the dynamic linker from the sibling's library, as on the real system.
#pragma once

#include <span>
#include <string_view>

#include "qx/runtime/threads.h"

namespace qxdrm::launch {

struct TableRow {
  std::string_view key;  // compared upper-cased with the entry's PROCEDIMIENTO
  qx::runtime::Procedure procedure;
};

// The procedure table, in the order its keys are compared: the first match wins.
std::span<const TableRow> ProcedureTable();

struct HelpBrowser {
  std::string_view key;
  qx::runtime::TextProcedure procedure;
};

// DYV's two help browsers, started on a thread of their own with one text.
std::span<const HelpBrowser> HelpBrowsers();

// The batch browser of the user-defined button.
qx::runtime::Procedure BatchBrowser();

}  // namespace qxdrm::launch
