#include "qxdrm/menu/tree_operations.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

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

// An entry's text made comparable in place of a string of its own: the search reads every
// entry, and most of them only to find that they do not match.
class ComparableTexto {
 public:
  explicit ComparableTexto(const MenuEntry& entry) {
    const std::string_view text = entry.TEXTO.Trimmed();
    size_ = text.size();
    for (std::size_t i = 0; i < size_; ++i) {
      bytes_[i] = static_cast<char>(qx::cp1252::UpperByte(static_cast<unsigned char>(text[i])));
    }
  }
  std::string_view View() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, decltype(MenuEntry::TEXTO)::kWidth> bytes_;
  std::size_t size_ = 0;
};

}  // namespace

void TreeOperations::ContraerTodo() {
  // Worked in place: each entry's sign depends only on the depth of the entry after it, which
  // is read before it changes.
  const std::int32_t count = list_.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    // No entry after the last one: it is followed by depth 0 and so always ends positive.
    const std::int32_t following = i < count ? Depth(list_.At(i + 1).LEVEL) : 0;
    MenuEntry& entry = list_.At(i);
    const std::int32_t depth = Depth(entry.LEVEL);
    entry.LEVEL = depth < following ? -depth : depth;
  }
  LOC.FILA = 1;
  (void)list_.Get(1);  // an empty list leaves the current record as it was
  window_.Display();
}

void TreeOperations::ExpandirTodo() {
  const std::int32_t count = list_.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    MenuEntry& entry = list_.At(i);
    entry.LEVEL = Depth(entry.LEVEL);
  }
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

  const std::string find = Comparable(LOC.FIND.View());
  const std::int32_t count = list_.Count();
  const std::int32_t first = i;
  while (i <= count) {
    const ComparableTexto texto(std::as_const(list_).At(i));
    // A blank search text in contains mode looks for an empty text, which find() reports at
    // position 0: the first entry examined is a hit.
    hit = LOC.EXACT != 0 ? texto.View() == find : texto.View().find(find) != std::string::npos;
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
