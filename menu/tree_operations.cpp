#include "qxdrm/menu/tree_operations.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "qx/cp1252.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/message.h"
#include "qx/runtime/tree_shape.h"

namespace qxdrm::menu {
namespace {

namespace button = qx::runtime::button;
namespace event = qx::runtime::event;
namespace prop = qx::runtime::prop;

using qx::runtime::LevelDepth;

// Whether the upper case of `text` starting at `at` begins with `upper`, read through the
// table: the search reads every entry, most only to find they do not match, so no entry is
// copied to be upper-cased.
bool UpperStartsWith(std::string_view text, std::size_t at, std::string_view upper) {
  for (std::size_t k = 0; k < upper.size(); ++k) {
    if (qx::cp1252::UpperByte(static_cast<unsigned char>(text[at + k])) !=
        static_cast<unsigned char>(upper[k])) {
      return false;
    }
  }
  return true;
}

// The entry's text without trailing spaces, upper-cased, against `find` (already so): equal
// in exact mode, containing it otherwise. An empty `find` is contained in every text.
bool Matches(std::string_view text, std::string_view find, bool exact) {
  if (exact) return text.size() == find.size() && UpperStartsWith(text, 0, find);
  if (find.size() > text.size()) return false;
  if (find.empty()) return true;
  // Most places fail on their first byte: that one alone first, the rest only where it holds.
  const unsigned char first = static_cast<unsigned char>(find[0]);
  const std::string_view rest = find.substr(1);
  const std::size_t last = text.size() - find.size();
  for (std::size_t at = 0; at <= last; ++at) {
    if (qx::cp1252::UpperByte(static_cast<unsigned char>(text[at])) == first &&
        UpperStartsWith(text, at + 1, rest)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void TreeOperations::ContraerTodo() {
  // Worked in place from the end: each entry's sign depends only on the depth of the entry
  // after it, which is carried from the step before. No entry follows the last one: it is
  // followed by depth 0 and so always ends positive.
  const std::span<ListEntry> entries = list_.InPlace();
  std::int32_t following = 0;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const std::int32_t depth = LevelDepth(entry->LEVEL);
    entry->LEVEL = qx::runtime::LevelWith(depth, depth >= following);
    following = depth;
  }
  LOC.FILA = 1;
  (void)list_.Get(1);  // an empty list leaves the current record as it was
  window_.Display();
}

void TreeOperations::ExpandirTodo() {
  const std::int32_t count = list_.Count();
  for (ListEntry& entry : list_.InPlace()) entry.LEVEL = LevelDepth(entry.LEVEL);
  // As a get and put of each entry leaves it: the last entry current.
  if (count > 0) (void)list_.Get(count);
}

void TreeOperations::BuscarOpcion() {
  bool hit = false;
  // No selection reads as 0, so the search starts at entry 1. The search restarted by the
  // question's Yes also starts there: row 1 is selected then, and starting after it would skip
  // entry 1.
  std::int32_t i = restart_at_first_ ? 1 : window_.Choice(controls_.tree_list) + 1;
  restart_at_first_ = false;

  // Both sides without trailing spaces and upper-cased; leading spaces count.
  const std::string_view find_text = LOC.FIND.Trimmed();
  const std::string find = qx::cp1252::Upper(find_text);
  const std::int32_t count = list_.Count();
  const std::int32_t first = i;
  while (i <= count) {
    // A blank search text in contains mode looks for an empty text, found at position 0: the
    // first entry examined is a hit.
    hit = Matches(std::as_const(list_).At(i).TEXTO.View(), find, LOC.EXACT != 0);
    if (hit) break;
    ++i;
  }
  // The current record is the entry found, or the last one examined, as getting each in turn
  // leaves it.
  if (hit) {
    (void)list_.Get(i);
  } else if (first <= count) {
    (void)list_.Get(count);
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

  constexpr std::string_view kNotFound = "' not found.\r\n\r\nContinue search from beginning?";
  std::string text;
  text.reserve(1 + find_text.size() + kNotFound.size());
  text += '\'';
  text += find_text;
  text += kNotFound;
  const std::int32_t answer =
      qx::runtime::Message(text, "Search results", qx::runtime::Icon::kQuestion,
                           button::kYes | button::kNo, 0, 0);
  if (answer != button::kYes) return;  // No, or the box closed: nothing changes
  window_.Select(tree, 1);
  restart_at_first_ = true;
  window_.Post(event::kAccepted, controls_.search_entry);
}

}  // namespace qxdrm::menu
