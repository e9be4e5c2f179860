// What a window shows is the window's own: its snapshots carry the rows as a tree shows them,
// each list's selection and cursor row, the drop-down box's row, the focus, an entry's cursor
// and selection, the number of the last input taken, and whether a later window holds it.
#include <gtest/gtest.h>

#include "qx/headless/headless_presenter.h"
#include "qx/testing/drop_list_steps.h"
#include "window_fixture.h"

namespace qx::runtime::testing {
namespace {

using headless::HeadlessPresenter;

constexpr std::int32_t kMarker = event::kUser + 1;

Input MakeInput(Input::Kind kind, std::int32_t control = 0, std::int32_t row = 0) {
  Input input;
  input.kind = kind;
  input.control = control;
  input.row = row;
  return input;
}

class ShownState : public ::testing::Test {
 protected:
  // The tree and the drop-down list over the same rows, as the menu binds them.
  std::vector<Binding> Bindings() {
    return {{.control = 2, .list = &tree},
            {.control = 5, .field = &exact},
            {.control = 6, .field = &find},
            {.control = 7, .list = &tree}};
  }
  void Levels(const std::vector<std::int32_t>& levels) {
    tree = TestList::WithRows(static_cast<std::int32_t>(levels.size()));
    for (std::size_t i = 0; i < levels.size(); ++i) tree.Rows()[i].level = levels[i];
  }
  // Posts and waits for a snapshot that has taken it.
  std::shared_ptr<const WindowSnapshot> Give(std::int32_t id, Input input) {
    const std::uint64_t number = PostInput(id, std::move(input));
    EXPECT_NE(number, 0u);
    return presenter.WaitFor(id, [&](const WindowSnapshot& s) { return s.input_taken >= number; });
  }

  HeadlessPresenter presenter;
  TestList tree = TestList::WithRows(5);
  TestField exact{"0"};
  TestField find;
};

struct ShapeCase {
  const char* what;
  std::vector<std::int32_t> levels;
  std::int32_t selected;  // selected by the program: its path shows open
  // Per row: 'h' not shown, else the depth, then 'o' open, 'c' closed, '.' a leaf, and 'p'
  // on the path.
  std::vector<std::string> shapes;
};

std::string Describe(const RowShape& s) {
  if (!s.shown) return "h";
  std::string out = std::to_string(s.depth) + (s.children ? (s.open ? "o" : "c") : ".");
  return s.on_path ? out + "p" : out;
}

TEST_F(ShownState, EachRowCarriesHowTheTreeShowsIt) {
  const ShapeCase cases[] = {
      {"all closed", {-1, -2, 3, 3, -1, 2}, 0, {"1c", "h", "h", "h", "1c", "h"}},
      {"a hit inside two closed branches", {-1, -2, 3, 3, -1, 2}, 4,
       {"1op", "2op", "3.", "3.", "1c", "h"}},
      {"all open", {1, 2, 3, 3, 1, 2}, 0, {"1o", "2o", "3.", "3.", "1o", "2."}},
      {"a closed branch inside an open one", {1, -2, 3, 2}, 0, {"1o", "2c", "h", "2."}},
      {"the 32-bit minimum reads as the deepest", {1, INT32_MIN, 2}, 0, {"1o", "2147483647.", "2."}},
      {"a level of 0 is drawn at depth 1", {0, 2, 0}, 0, {"1o", "2.", "1."}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Levels(c.levels);
    WindowThread thread(kDefinition, Bindings());
    const std::int32_t id = thread.Id();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(thread.Do([&](Window& w) {
      if (c.selected != 0) w.Select(2, c.selected);
      w.Display();
    }));
    const auto s = presenter.Latest(id);
    ASSERT_NE(s, nullptr);
    std::vector<std::string> seen;
    for (const RowShape& shape : s->Control(2)->shapes) seen.push_back(Describe(shape));
    EXPECT_EQ(seen, c.shapes);
    // The drop-down list over the same rows is flat: every row shown at depth 1.
    const ControlSnapshot& flat = *s->Control(7);
    EXPECT_EQ(flat.ShownRows().size(), c.levels.size());
    for (std::int32_t row = 1; row <= static_cast<std::int32_t>(c.levels.size()); ++row) {
      EXPECT_EQ(Describe(flat.Shape(row)), "1.");
    }
  }
}

// Each input is numbered as it is posted; the snapshot made after the window took it (done or
// dropped) carries that number, and one the window cannot take at all is refused at once.
TEST_F(ShownState, EveryInputTakenShowsItsNumber) {
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  ASSERT_NE(id, 0);
  ASSERT_TRUE(thread.Do([](Window& w) { w.SetProperty(8, prop::kHide, 1); }));
  const std::uint64_t first = PostInput(id, MakeInput(Input::Kind::kSelect, 2, 3));
  const std::uint64_t dropped = PostInput(id, MakeInput(Input::Kind::kAccept, 8));  // hidden
  EXPECT_GT(dropped, first);
  EXPECT_NE(presenter.WaitFor(id, [&](const WindowSnapshot& s) { return s.input_taken == dropped; }),
            nullptr);
  EXPECT_EQ(PostInput(id + 1000, MakeInput(Input::Kind::kClose)), 0u);
}

// A branch closed over the selection takes it, as a desktop tree does: the row shown selected
// is the one the window's procedure reads, told to it as a new selection.
TEST_F(ShownState, ABranchClosedOverTheSelectionTakesIt) {
  struct Case {
    const char* what;
    Input input;
    std::int32_t selected;
    bool new_selection;
  };
  const Case cases[] = {
      {"the hit's root closed", MakeInput(Input::Kind::kCloseBranch, 2, 1), 1, true},
      {"the hit's own branch closed", MakeInput(Input::Kind::kCloseBranch, 2, 2), 2, true},
      {"another root closed", MakeInput(Input::Kind::kCloseBranch, 2, 5), 4, false},
      {"a branch opened", MakeInput(Input::Kind::kOpenBranch, 2, 5), 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Levels({1, 2, 3, 3, 1, 2});
    WindowThread thread(kDefinition, Bindings());
    const std::int32_t id = thread.Id();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(thread.Do([](Window& w) { w.Select(2, 4); }));
    const auto s = Give(id, c.input);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Control(2)->selected_row, c.selected);
    EXPECT_EQ(s->Control(2)->cursor_row, c.selected);
    EXPECT_TRUE(s->Control(2)->Shape(c.selected).shown);
    thread.Post(kMarker);
    const auto second = thread.WaitEvent(2);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->event == event::kNewSelection, c.new_selection);
    if (c.new_selection) {
      EXPECT_EQ(second->field, 2);
    }
  }
}

// The drop-down list's box shows the tree's current entry unless a choice in the list itself
// is newer (the steps every front end is checked against); accepting the list chooses the row
// its box shows.
TEST_F(ShownState, TheDropDownBoxShowsTheNewerOfItsChoiceAndTheTrees) {
  Levels({1, 2, 2, 2, 2, 2});
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  ASSERT_NE(id, 0);
  std::int32_t tree_row = 0, list_row = 0;
  for (const qx::testing::DropListStep& step : qx::testing::kDropListSteps) {
    SCOPED_TRACE(step.what);
    if (step.tree_row != tree_row) {  // the program's own selection, as a search makes it
      ASSERT_TRUE(thread.Do([&](Window& w) {
        w.Select(2, step.tree_row);
        w.Display();
      }));
    }
    if (step.list_row != list_row) Give(id, MakeInput(Input::Kind::kSelect, 7, step.list_row));
    tree_row = step.tree_row;
    list_row = step.list_row;
    ASSERT_TRUE(thread.Do([](Window& w) { w.Display(); }));
    const auto s = presenter.Latest(id);
    EXPECT_EQ(s->Control(7)->box_row, step.shown);
    EXPECT_EQ(s->Control(7)->cursor_row, step.shown);
  }
  ASSERT_TRUE(thread.Do([](Window& w) { w.Select(2, 2); }));  // a search moves the tree
  const auto s = Give(id, MakeInput(Input::Kind::kAccept, 7));
  EXPECT_EQ(s->Control(7)->box_row, 2);
  EXPECT_EQ(s->Control(7)->selected_row, 2) << "accepted, the list chose the row its box showed";
}

// The focus is the window's: on the first control that takes it when the window opens, moved
// by Tab round the controls that take it, by a click, and off a control that can no longer.
TEST_F(ShownState, TheFocusMovesByTheWindowsRules) {
  find.SetValue("abc");
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  ASSERT_NE(id, 0);
  auto s = presenter.WaitFor(id, [](const WindowSnapshot& w) { return w.focus != 0; });
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->focus, 1) << "the first control that takes the focus";
  struct Step {
    const char* what;
    Input input;
    std::int32_t focus;
  };
  Input click_entry = MakeInput(Input::Kind::kFocus, 6);
  click_entry.cursor = 1;
  const Step steps[] = {
      {"Tab", MakeInput(Input::Kind::kFocusNext), 2},
      {"Tab past the sheet and its tab", MakeInput(Input::Kind::kFocusNext), 5},
      {"Tab into the entry", MakeInput(Input::Kind::kFocusNext), 6},
      {"Shift+Tab", MakeInput(Input::Kind::kFocusPrevious), 5},
      {"a click on the entry", click_entry, 6},
      {"Shift+Tab round from the first", MakeInput(Input::Kind::kFocus, 1), 1},
      {"", MakeInput(Input::Kind::kFocusPrevious), 9},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    s = Give(id, step.input);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->focus, step.focus);
    if (std::string_view(step.what) == "Tab into the entry") {
      EXPECT_EQ(s->Control(6)->selection_start, 0);
      EXPECT_EQ(s->Control(6)->selection_end, 3) << "its whole text selected";
    }
    if (std::string_view(step.what) == "a click on the entry") {
      EXPECT_EQ(s->Control(6)->cursor, 1);
      EXPECT_EQ(s->Control(6)->selection_end, s->Control(6)->selection_start);
    }
  }
  ASSERT_TRUE(thread.Do([](Window& w) {
    w.SetProperty(9, prop::kDisable, 1);
    w.Display();
  }));
  s = presenter.Latest(id);
  EXPECT_EQ(s->focus, 1) << "off a control disabled, to the first that takes it";
  Input typed = MakeInput(Input::Kind::kSetText, 6);
  typed.text = "liqui";
  typed.cursor = 2;
  typed.selection_start = 2;
  typed.selection_end = 4;
  s = Give(id, typed);
  EXPECT_EQ(s->focus, 6);
  EXPECT_EQ(s->Control(6)->cursor, 2);
  EXPECT_EQ(s->Control(6)->selection_start, 2);
  EXPECT_EQ(s->Control(6)->selection_end, 4);
}

// A window whose thread works in a later window of its own is held: it shows so, takes no
// input (refused as it is posted, nothing queued), and takes input again once that one closes.
TEST_F(ShownState, AWindowHeldByALaterOneOfItsThreadRefusesInputAndReplaysNothing) {
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  ASSERT_NE(id, 0);
  auto later = std::make_shared<Window>(kFixedSize, std::span<const Binding>());
  ASSERT_TRUE(thread.Do([&](Window&) { later->Open(); }));
  const auto held = presenter.WaitFor(id, [](const WindowSnapshot& s) { return s.held; });
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(held->Control(1)->usable) << "it looks disabled";
  EXPECT_TRUE(held->Control(1)->visible);
  EXPECT_EQ(PostInput(id, MakeInput(Input::Kind::kAccept, 1)), 0u);
  EXPECT_EQ(PostInput(id, MakeInput(Input::Kind::kClose)), 0u);
  EXPECT_NE(PostInput(later->Id(), MakeInput(Input::Kind::kAccept, 1)), 0u) << "the later one takes it";
  ASSERT_TRUE(thread.Do([&](Window&) { later->Close(); }));
  const auto free = presenter.WaitFor(id, [](const WindowSnapshot& s) { return !s.held; });
  ASSERT_NE(free, nullptr);
  EXPECT_TRUE(free->Control(1)->usable);
  thread.Post(kMarker);
  const auto next = thread.WaitEvent(2);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->event, kMarker) << "nothing given while it was held is replayed";
  ASSERT_TRUE(thread.Do([&](Window&) { later.reset(); }));
}

}  // namespace
}  // namespace qx::runtime::testing
