// What a front end sees of an open window: an immutable copy made on the window's thread
// after each event that changed something and on every redisplay. Texts are Windows-1252.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qx/runtime/definition.h"

namespace qx::runtime {

// Properties by number, kept sorted in one vector: a control has a handful, and a copy of
// them costs one allocation instead of one per property. Read as a map is read.
class PropertyList {
 public:
  using key_type = std::int32_t;
  using mapped_type = std::string;
  using value_type = std::pair<std::int32_t, std::string>;
  using size_type = std::size_t;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_type size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void reserve(size_type n) { items_.reserve(n); }
  // For a builder that has its properties in order of number already: appended, not sought.
  void AppendInOrder(key_type key, std::string value) { items_.emplace_back(key, std::move(value)); }

  const_iterator find(key_type key) const {
    const auto at = LowerBound(key);
    return at != items_.end() && at->first == key ? at : items_.end();
  }
  size_type count(key_type key) const { return find(key) == end() ? 0 : 1; }
  bool contains(key_type key) const { return find(key) != end(); }
  const std::string& at(key_type key) const {
    const auto found = find(key);
    if (found == end()) throw std::out_of_range("no such property");
    return found->second;
  }
  std::string& operator[](key_type key) {
    if (items_.empty()) items_.reserve(4);  // a control set at all is set a few: one allocation
    auto at = items_.begin() + (LowerBound(key) - items_.cbegin());
    if (at == items_.end() || at->first != key) at = items_.insert(at, {key, std::string()});
    return at->second;
  }

  friend bool operator==(const PropertyList&, const PropertyList&) = default;

 private:
  const_iterator LowerBound(key_type key) const {
    return std::lower_bound(items_.begin(), items_.end(), key,
                            [](const value_type& item, key_type k) { return item.first < k; });
  }

  std::vector<value_type> items_;
};

namespace detail {
// GCC's ThreadSanitizer models no fence and warns of each; the fence is wanted all the same.
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
inline void AcquireFence() { std::atomic_thread_fence(std::memory_order_acquire); }
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}  // namespace detail

// A container that successive snapshots share while it does not change: reading is a
// vector's or a map's; the first change made through a copy gives that copy its own contents
// (snapshots are built, then never changed, so only a builder ever pays for that).
template <typename Container>
class Shared {
 public:
  using value_type = typename Container::value_type;
  using size_type = typename Container::size_type;
  using const_iterator = typename Container::const_iterator;
  using iterator = const_iterator;
  using const_reference = const value_type&;
  using reference = const_reference;

  Shared() = default;
  Shared(Container contents)  // NOLINT: a plain container converts
      : contents_(std::make_shared<Container>(std::move(contents))) {}
  explicit Shared(std::shared_ptr<const Container> contents)
      : contents_(std::const_pointer_cast<Container>(std::move(contents))) {}
  // Contents a builder filled, held by nothing else: taken over with their block.
  explicit Shared(std::shared_ptr<Container> contents) : contents_(std::move(contents)) {}

  const Container& Get() const { return contents_ ? *contents_ : Empty(); }
  operator const Container&() const { return Get(); }  // NOLINT

  size_type size() const { return Get().size(); }
  bool empty() const { return Get().empty(); }
  const_iterator begin() const { return Get().begin(); }
  const_iterator end() const { return Get().end(); }

  static constexpr bool kIsMap = requires { typename Container::key_type; };

  // Vectors.
  const value_type& operator[](size_type i) const
    requires(!kIsMap)
  {
    return Get()[i];
  }
  const auto& front() const { return Get().front(); }
  const auto& back() const { return Get().back(); }
  template <typename... Args>
  auto& emplace_back(Args&&... args) {
    return Own().emplace_back(std::forward<Args>(args)...);
  }
  void push_back(value_type value) { Own().push_back(std::move(value)); }
  void reserve(size_type n) { Own().reserve(n); }
  void clear() { Own().clear(); }

  // Maps.
  template <typename Key>
  const_iterator find(const Key& key) const {
    return Get().find(key);
  }
  template <typename Key>
  const auto& at(const Key& key) const {
    return Get().at(key);
  }
  template <typename Key>
  size_type count(const Key& key) const {
    return Get().count(key);
  }
  template <typename Key>
  bool contains(const Key& key) const {
    return Get().contains(key);
  }
  template <typename Key>
    requires kIsMap
  auto& operator[](const Key& key) {
    return Own()[key];
  }

  // The contents to change, copied first when another snapshot shares them.
  Container& Edit() { return Own(); }

  // The contents with their block, leaving this empty, when nothing else shares them; else
  // nullptr.
  std::shared_ptr<Container> TakeIfOnly() {
    if (!Only()) return nullptr;
    return std::move(contents_);
  }

  friend bool operator==(const Shared& a, const Shared& b) { return a.Get() == b.Get(); }

 private:
  static const Container& Empty() {
    static const Container empty;
    return empty;
  }
  // Whether this copy alone holds its contents, and may change or take them. The count is
  // read relaxed: the fence orders what this copy does next after everything the last other
  // holder (a snapshot read on another thread) did before it let go.
  bool Only() const {
    if (!contents_ || contents_.use_count() != 1) return false;
    detail::AcquireFence();
    return true;
  }
  Container& Own() {
    if (!contents_) {
      contents_ = std::make_shared<Container>();
    } else if (!Only()) {  // shared, or owned by nobody (never changed)
      contents_ = std::make_shared<Container>(*contents_);
    }
    return *contents_;
  }

  std::shared_ptr<Container> contents_;
};

struct RowSnapshot {
  std::string text;
  std::int32_t normal_fg = kNoColour;
  std::int32_t normal_bg = kNoColour;
  std::int32_t selected_fg = kNoColour;
  std::int32_t selected_bg = kNoColour;
  std::int32_t icon = 0;
  std::int32_t level = 1;  // signed: negative marks a collapsed branch (tree lists only)
};

// How a list shows one of its rows, as the window decides it; a front end draws it as it is.
// A flat list shows every row at depth 1.
struct RowShape {
  bool shown = true;        // not inside a closed branch
  std::int32_t depth = 1;   // the indent, from 1
  bool children = false;    // the row after it is deeper
  bool open = false;        // a branch shown open: its level positive, or on the revealed path
  bool on_path = false;     // an ancestor of the revealed row: open whatever its level says
  friend bool operator==(const RowShape&, const RowShape&) = default;
};

// A list's records field by field, for a presenter that reads them (see
// Presenter::WantsListFields): what a list bound to a record set gives of each row, as texts
// (Windows-1252, numbers in decimal), by position and by name.
struct ListFields {
  std::vector<std::string> names;              // in the record's order
  std::vector<std::vector<std::string>> rows;  // rows[i]: row i + 1's fields, as `names` orders them
  // Where the field `name` stands in each row; nullopt for a field the record lacks.
  std::optional<std::size_t> Position(std::string_view name) const {
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) return std::nullopt;
    return static_cast<std::size_t>(at - names.begin());
  }
};

using SharedRows = Shared<std::vector<RowSnapshot>>;
using SharedShapes = Shared<std::vector<RowShape>>;
using SharedProperties = Shared<PropertyList>;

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
  SharedRows rows;                // shared with earlier snapshots while the list is unchanged
  std::int32_t selected_row = 0;  // 0 = none
  // A tree's row whose path shows open whatever the levels (0 = none): the selected row, from
  // its selection until the person opens or closes a branch or works another control (a move
  // of the selection off the path opens that path in the list first).
  std::int32_t revealed_row = 0;
  // Trees: one for each row, how the tree shows it; a flat list has none, and shows every
  // row as a RowShape{} says.
  SharedShapes shapes;
  // Lists bound to a record set, for a presenter that asks: the records' fields; else nullptr.
  std::shared_ptr<const ListFields> fields;
  // Lists: the row the list's keys move from and its marker shows, 0 for none: a tree's or a
  // flat list's selection (a tree's is always a row it shows), a drop-down list's box row.
  std::int32_t cursor_row = 0;
  // Drop-down lists: the row the closed box shows, 0 for none: the row of a tree over the same
  // rows as it was last selected there, unless a choice in this list is newer.
  std::int32_t box_row = 0;
  // Entries: where typing goes (a byte of `value`, its end past it), and the part selected,
  // from `selection_start` up to `selection_end` (none when they are equal); typing replaces it.
  std::int32_t cursor = 0;
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  // Neither it nor a control that holds it (its tab, the tab's sheet) is hidden.
  bool visible = true;
  // A person can work it now: visible, neither it nor a holder disabled, the window not held.
  bool usable = true;
  SharedProperties properties;    // every property set, by number
  const ControlDefinition* definition = nullptr;   // the stored definition, for fonts and colours

  // The numbers of the rows the list shows, in order (from 1).
  std::vector<std::int32_t> ShownRows() const {
    std::vector<std::int32_t> out;
    ShownRows(out);
    return out;
  }
  // The same into `out`, whose room is kept: a list drawn each frame allocates nothing.
  void ShownRows(std::vector<std::int32_t>& out) const {
    out.clear();
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i >= shapes.size() || shapes[i].shown) out.push_back(static_cast<std::int32_t>(i + 1));
    }
  }
  // The shape of row `row` (from 1); a shown row at depth 1 for a flat list's, or one the list
  // lacks.
  RowShape Shape(std::int32_t row) const {
    if (row < 1 || static_cast<std::size_t>(row) > shapes.size()) return RowShape{};
    return shapes[static_cast<std::size_t>(row - 1)];
  }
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
  // The number of the last input the window has taken (applied or refused); a front end that
  // must know its input took effect waits for its number here.
  std::uint64_t input_taken = 0;
  // A later window of the same thread holds it (the thread works in that one): it takes no
  // input until that window closes, and shows itself disabled meanwhile.
  bool held = false;
  std::vector<std::int32_t> alert_keys;
  SharedProperties properties;  // the window's own (control 0)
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
