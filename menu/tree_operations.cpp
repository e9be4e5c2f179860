#include "qxdrm/menu/tree_operations.h"

#include <string>
#include <string_view>

#include "qx/cp1252.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/message.h"

namespace qxdrm::menu {
namespace {

namespace button = qx::runtime::button;
namespace event = qx::runtime::event;
namespace prop = qx::runtime::prop;

// The catalogue stores depths 1 to 4; a level never reaches the 32-bit minimum.
std::int32_t Depth(std::int32_t level) { return level < 0 ? -level : level; }

// Both sides without trailing spaces and upper-cased; leading spaces count.
std::string Comparable(std::string_view text) { return qx::cp1252::Upper(qx::TrimRight(text)); }

}  // namespace

void TreeOperations::ContraerTodo() {
  const std::int32_t count = list_.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    // No entry after the last one: it is followed by depth 0 and so always ends positive.
    std::int32_t following = 0;
    if (list_.Get(i + 1)) following = Depth(QPRC.LEVEL);
    if (!list_.Get(i)) continue;  // cannot happen: i is within the count
    const std::int32_t depth = Depth(QPRC.LEVEL);
    QPRC.LEVEL = depth < following ? -depth : depth;
    list_.Put();
  }
  LOC.FILA = 1;
  (void)list_.Get(1);  // an empty list leaves the current record as it was
  window_.Display();
}

void TreeOperations::ExpandirTodo() {
  const std::int32_t count = list_.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    if (!list_.Get(i)) continue;
    QPRC.LEVEL = Depth(QPRC.LEVEL);
    list_.Put();
  }
}

void TreeOperations::BuscarOpcion() {
  bool hit = false;
  // No selection reads as 0, so the search starts at entry 1. The search restarted by the
  // question's Yes also starts there: row 1 is selected then, and starting after it would skip
  // entry 1.
  std::int32_t i = restart_at_first_ ? 1 : window_.Choice(controls_.tree_list) + 1;
  restart_at_first_ = false;

  const std::string find = Comparable(LOC.FIND.View());
  while (i <= list_.Count()) {
    if (!list_.Get(i)) break;
    const std::string texto = Comparable(QPRC.TEXTO.View());
    // A blank search text in contains mode looks for an empty text, which find() reports at
    // position 0: the first entry examined is a hit.
    hit = LOC.EXACT != 0 ? texto == find : texto.find(find) != std::string::npos;
    if (hit) break;
    ++i;
  }

  const std::int32_t tree = controls_.tree_list;
  if (hit) {
    // Selected while the list is one unit high, the found row comes to the top of the list
    // once it is given back its height down to the window's bottom edge.
    window_.SetProperty(tree, prop::kHeight, 1);
    window_.Select(tree, i);
    window_.SetProperty(tree, prop::kHeight,
                        window_.PropertyNumber(qx::runtime::kWindowControl, prop::kHeight) -
                            window_.PropertyNumber(tree, prop::kY) - 1);
    // The window's new-selection handling moves LOC.FILA and LOC.FIND to the entry.
    window_.Post(event::kNewSelection, tree);
    return;
  }

  const std::string text = "'" + std::string(LOC.FIND.Trimmed()) + "' not found." +
                           "\r\n\r\n" + "Continue search from beginning?";
  const std::int32_t answer =
      qx::runtime::Message(text, "Search results", qx::runtime::Icon::kQuestion,
                           button::kYes | button::kNo, 0, 0);
  if (answer != button::kYes) return;  // No, or the box closed: nothing changes
  window_.Select(tree, 1);
  restart_at_first_ = true;
  window_.Post(event::kAccepted, controls_.search_entry);
}

}  // namespace qxdrm::menu
