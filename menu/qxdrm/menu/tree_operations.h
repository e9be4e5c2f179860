// Collapse all, expand all and the search by text, on the menu list of one TreeApp call and
// the window that shows it. None of them changes the shape of the tree: only the signs of
// QPRC.LEVEL, the current record, the current row and the tree list's selection change.
#pragma once

#include <cstdint>

#include "qx/runtime/window.h"
#include "qx/text.h"
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::menu {

// The variables of the call these operations read and write.
struct TreeVariables {
  qx::Text<255>& FIND;   // LOC:FIND, the search text
  std::uint8_t& EXACT;   // LOC:EXACT, 0 = contains search
  std::int32_t& FILA;    // LOC:FILA, the current row
};

// The window's controls these operations address.
struct TreeControls {
  std::int32_t tree_list;     // 2
  std::int32_t search_entry;  // 6
};

class TreeOperations {
 public:
  TreeOperations(MenuList& qprc, const TreeVariables& loc, qx::runtime::Window& window,
                 const TreeControls& controls)
      : list_(qprc), QPRC(qprc.Current()), LOC(loc), window_(window), controls_(controls) {}

  // Collapses every entry that has children, expands every other one, makes row 1 current
  // and redisplays the window.
  void ContraerTodo();
  // Makes every level positive; what follows is the caller's.
  void ExpandirTodo();
  // Selects the next entry after the selected row whose text matches LOC.FIND, or asks
  // whether to search again from the first entry. A hit posts a new selection to the tree
  // list; Yes to the question selects row 1 and posts an accept to the search entry, whose
  // handling runs the search again from entry 1, entry 1 included.
  void BuscarOpcion();

 private:
  MenuList& list_;
  MenuEntry& QPRC;
  TreeVariables LOC;
  qx::runtime::Window& window_;
  TreeControls controls_;
  // Set by Yes to the not-found question; the next search starts at entry 1 instead of after
  // the selected row (which Yes made row 1), and clears it.
  bool restart_at_first_ = false;
};

}  // namespace qxdrm::menu
