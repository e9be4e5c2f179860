// Input and posted events reach the window's loop as the events a procedure expects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "qx/front_end/list_rows.h"
#include "qx/headless/headless_presenter.h"
#include "qx/runtime/threads.h"
#include "window_fixture.h"

namespace qx::runtime::testing {
namespace {

using headless::HeadlessPresenter;

// Stands for no control in the cases below. It cannot be 0, because 0 names the window itself.
constexpr std::int32_t kNone = -1;

// A marker posted after the input under test: when it comes next, the input made no event.
constexpr std::int32_t kMarker = event::kUser + 1;

// Fills in just the kind and the control. Row, key code and size keep their defaults until the
// caller sets them.
Input MakeInput(Input::Kind kind, std::int32_t control = 0) {
  Input input;
  input.kind = kind;
  input.control = control;
  return input;
}

class WindowEvents : public ::testing::Test {
 protected:
  // The bindings point at the fixture's own lists and fields. A WindowThread is a local of the
  // test body, so it is gone before they are. While it runs, tests read and change these variables
  // through Do, on the window's thread. They keep their contents from one window to the next
  // within a test.
  std::vector<Binding> Bindings() {
    return {{.control = 2, .list = &tree},
            {.control = 5, .field = &exact},
            {.control = 6, .field = &find},
            {.control = 7, .list = &flat}};
  }

  HeadlessPresenter presenter;
  TestList tree = TestList::WithRows(5);
  TestList flat = TestList::WithRows(5);
  TestField exact{"0"};
  TestField find;
};

// Each case gets a new window, sends one input and then the marker, and looks at the second event
// taken. An accepted button gives kAccepted with control 1; a key that was not alerted gives
// nothing, so the marker comes second.
TEST_F(WindowEvents, EachInputMakesItsEventOrNone) {
  struct Case {
    const char* what;
    Input input;
    std::int32_t hide = kNone;     // control hidden before the input; 0 is the window
    std::int32_t disable = kNone;  // control disabled before the input
    TakenEvent expected;       // kMarker: the input was dropped
  };
  Input select = MakeInput(Input::Kind::kSelect, 2);
  select.row = 3;
  Input alerted = MakeInput(Input::Kind::kKey);
  alerted.key_code = key::kAltF12;
  Input not_alerted = MakeInput(Input::Kind::kKey);
  not_alerted.key_code = key::kAltF11;
  Input resize = MakeInput(Input::Kind::kResize);
  resize.width = 300;
  resize.height = 400;
  Input flat_resize = resize;
  flat_resize.height = 0;
  const TakenEvent dropped{kMarker};
  // Hiding or disabling reaches down to what a control contains: hiding 3 drops input for button
  // 8, and hiding or disabling 4 drops input for 7 and 5. Button 1 lies outside 3 and still
  // answers. Kinds that do not suit the control, such as a toggle on an entry, are dropped as
  // well.
  const Case cases[] = {
      {"button accepted", MakeInput(Input::Kind::kAccept, 1), kNone, kNone, {event::kAccepted, 1, 1}},
      {"list accepted", MakeInput(Input::Kind::kAccept, 2), kNone, kNone, {event::kAccepted, 2, 2}},
      {"row chosen", select, kNone, kNone, {event::kNewSelection, 0, 2}},
      {"check box toggled", MakeInput(Input::Kind::kToggle, 5), kNone, kNone, {event::kAccepted, 5, 5}},
      {"alerted key", alerted, kNone, kNone, {event::kAlertKey, 0, 0, key::kAltF12}},
      {"close box", MakeInput(Input::Kind::kClose), kNone, kNone, {event::kCloseWindow}},
      {"resized", resize, kNone, kNone, {event::kSized}},
      {"key not alerted", not_alerted, kNone, kNone, dropped},
      {"typing makes no event", MakeInput(Input::Kind::kSetText, 6), kNone, kNone, dropped},
      {"no such control", MakeInput(Input::Kind::kAccept, 99), kNone, kNone, dropped},
      {"the window itself", MakeInput(Input::Kind::kAccept, 0), kNone, kNone, dropped},
      {"hidden control", MakeInput(Input::Kind::kAccept, 1), 1, kNone, dropped},
      {"disabled control", MakeInput(Input::Kind::kAccept, 1), kNone, 1, dropped},
      {"a button on a hidden sheet", MakeInput(Input::Kind::kAccept, 8), 3, kNone, dropped},
      {"a check box on a disabled tab", MakeInput(Input::Kind::kToggle, 5), kNone, 4, dropped},
      {"a row chosen in a drop list on a hidden tab", MakeInput(Input::Kind::kSelect, 7), 4, kNone, dropped},
      {"a button beside a hidden sheet", MakeInput(Input::Kind::kAccept, 1), 3, kNone, {event::kAccepted, 1, 1}},
      {"hidden window", MakeInput(Input::Kind::kAccept, 1), kWindowControl, kNone, dropped},
      {"choosing in a button", MakeInput(Input::Kind::kSelect, 1), kNone, kNone, dropped},
      {"toggling an entry", MakeInput(Input::Kind::kToggle, 6), kNone, kNone, dropped},
      {"typing into a button", MakeInput(Input::Kind::kSetText, 1), kNone, kNone, dropped},
      {"resized to nothing", flat_resize, kNone, kNone, dropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowThread thread(kDefinition, Bindings());
    const std::int32_t id = thread.Id();
    ASSERT_NE(id, 0);
    // Do runs this on the window's thread and returns when it is done, so the control is hidden or
    // disabled before the input is posted.
    ASSERT_TRUE(thread.Do([&](Window& w) {
      w.Alert(key::kAltF12);
      if (c.hide != kNone) w.SetProperty(c.hide, prop::kHide, 1);
      if (c.disable != kNone) w.SetProperty(c.disable, prop::kDisable, 1);
    }));
    // Posting succeeds for dropped inputs too: the window is open and takes them, and its loop
    // then decides that they make no event.
    ASSERT_TRUE(presenter.Post(id, c.input));
    thread.Post(kMarker);  // refused when the input closed the window: that is its event
    const std::optional<TakenEvent> taken = thread.WaitEvent(2);  // 1 is kOpenWindow
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->event, c.expected.event);
    EXPECT_EQ(taken->accepted, c.expected.accepted);
    EXPECT_EQ(taken->field, c.expected.field);
    EXPECT_EQ(taken->key_code, c.expected.key_code);
  }
}

// The tree list opens and closes a branch itself: the level's sign in the bound list changes,
// the window shows it, and the procedure gets no event for it.
TEST_F(WindowEvents, BranchesOpenAndCloseInTheBoundListWithoutAnEvent) {
  struct Case {
    const char* what;
    // Levels are signed depths: a negative one marks a closed branch, a positive one an open
    // branch or a leaf.
    std::vector<std::int32_t> levels;
    Input::Kind kind;
    std::int32_t control;
    std::int32_t row;
    std::vector<std::int32_t> expected;
  };
  using K = Input::Kind;
  const std::vector<std::int32_t> tree_levels = {-1, 2, -2, 3, 1};
  // Rows count from 1, and a row is a branch only when the next row is deeper. In tree_levels,
  // opening row 3 turns -2 into 2 and leaves row 1 closed; row 2 is followed by a row of the same
  // depth, so it is a leaf. INT32_MIN has no positive counterpart, and negating it would overflow,
  // so it must stay as it is.
  const Case cases[] = {
      {"open a root", tree_levels, K::kOpenBranch, 2, 1, {1, 2, -2, 3, 1}},
      {"open an inner branch", tree_levels, K::kOpenBranch, 2, 3, {-1, 2, 2, 3, 1}},
      {"close an open branch", {1, 2, 1}, K::kCloseBranch, 2, 1, {-1, 2, 1}},
      {"already open", {1, 2, 1}, K::kOpenBranch, 2, 1, {1, 2, 1}},
      {"already closed", tree_levels, K::kCloseBranch, 2, 1, tree_levels},
      {"a leaf has no branch", tree_levels, K::kCloseBranch, 2, 2, tree_levels},
      {"the last row has no branch", {1, 1, -1}, K::kOpenBranch, 2, 3, {1, 1, -1}},
      {"no such row", tree_levels, K::kOpenBranch, 2, 0, tree_levels},
      {"row past the end", tree_levels, K::kOpenBranch, 2, 6, tree_levels},
      {"the flat list is no tree", tree_levels, K::kOpenBranch, 7, 1, tree_levels},
      {"the extreme level", {INT32_MIN, 1}, K::kOpenBranch, 2, 1, {INT32_MIN, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written directly, since no window is running at this point. Both lists get the same levels,
    // so the case for control 7 starts from data that would open in the tree.
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      tree.Rows().resize(c.levels.size());
      flat.Rows().resize(c.levels.size());
      tree.Rows()[i].level = c.levels[i];
      flat.Rows()[i].level = c.levels[i];
    }
    WindowThread thread(kDefinition, Bindings());
    const std::int32_t id = thread.Id();
    ASSERT_NE(id, 0);
    Input input = MakeInput(c.kind, c.control);
    input.row = c.row;
    ASSERT_TRUE(presenter.Post(id, input));
    thread.Post(kMarker);
    const std::optional<TakenEvent> taken = thread.WaitEvent(2);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->event, kMarker) << "no event of its own";
    std::vector<std::int32_t> levels;
    const TestList& changed = c.control == 7 ? flat : tree;
    // The list is read on the window's thread, which is also the one that changes it. The cast is
    // needed because Rows is called on a const reference.
    ASSERT_TRUE(thread.Do([&](Window&) {
      for (const RowSnapshot& r : const_cast<TestList&>(changed).Rows()) levels.push_back(r.level);
    }));
    EXPECT_EQ(levels, c.expected);
    // Waits for a matching snapshot instead of taking the latest, so the test does not depend on
    // when the window publishes the change.
    const auto shown = presenter.WaitFor(id, [&](const WindowSnapshot& s) {
      const ControlSnapshot* list = s.Control(c.control);
      std::vector<std::int32_t> seen;
      for (const RowSnapshot& r : list->rows) seen.push_back(r.level);
      return seen == c.expected;
    });
    EXPECT_NE(shown, nullptr) << "the window shows the change";
  }
}

// A row the program selects inside closed branches (a search hit) shows with its path open,
// the levels untouched, while the person moves among the rows shown; a branch opened or closed,
// or the selection moved where the path would close, or a button, check box or drop list
// worked, makes that path open in the list; a button that redraws the tree (Contraer Todo,
// Expandir Todo) then shows its levels.
TEST_F(WindowEvents, AProgramsSelectionShowsItsPathOpenUntilThePersonShapesTheTree) {
  // Plays the part of the module behind the window: after the event it leaves the levels alone,
  // closes the branches again or opens them.
  enum class Module { kNothing, kCollapseAll, kExpandAll };
  struct Case {
    const char* what;
    std::optional<Input> input;
    std::int32_t posted_to;  // an event posted to this control instead, when no input
    Module module;           // what the module does on the event
    // The row whose path the snapshot holds open although the levels say closed; 0 when there is
    // none.
    std::int32_t revealed;
    std::vector<std::int32_t> levels;
    // The numbers of the rows a front end would draw, counted from 1.
    std::vector<std::int32_t> shown;
  };
  using K = Input::Kind;
  const auto in = [](K kind, std::int32_t control, std::int32_t row = 0) {
    Input input = MakeInput(kind, control);
    input.row = row;
    return std::optional<Input>(input);
  };
  // Two roots, both closed; the hit is row 4, under rows 1 and 2.
  const std::vector<std::int32_t> collapsed = {-1, -2, 3, 3, -1, 2};
  // By the levels alone only the roots, rows 1 and 5, would show. Revealing row 4 opens rows 1 and
  // 2 on its path, which brings in its sibling, row 3, too. Row 6 stays hidden under the closed
  // row 5.
  const std::vector<std::int32_t> hit_path = {1, 2, 3, 4, 5};
  // Moving to row 3 moves the revealed row along and leaves the levels closed. Moving to row 5
  // leaves the path, so the path is first written into the list: -1 and -2 become 1 and 2. Closing
  // row 2 does the same for row 1 but keeps row 2 at -2, and nothing is revealed any more. An
  // event the program posts itself, unlike the person's input, does not count as shaping the tree.
  const Case cases[] = {
      {"the hit alone", {}, 0, Module::kNothing, 4, collapsed, hit_path},
      {"the search's own new selection", {}, 2, Module::kNothing, 4, collapsed, hit_path},
      {"Contraer Todo", in(K::kAccept, 1), 0, Module::kCollapseAll, 0, collapsed, {1, 5}},
      {"Expandir Todo", in(K::kAccept, 8), 0, Module::kExpandAll, 0, {1, 2, 3, 3, 1, 2},
       {1, 2, 3, 4, 5, 6}},
      {"Down to a sibling on the path", in(K::kSelect, 2, 3), 0, Module::kNothing, 3, collapsed,
       hit_path},
      {"Down off the path, onto the other root", in(K::kSelect, 2, 5), 0, Module::kNothing, 5,
       {1, 2, 3, 3, -1, 2}, {1, 2, 3, 4, 5}},
      {"Up onto the hit's own branch, which then shows closed", in(K::kSelect, 2, 2), 0,
       Module::kNothing, 2, collapsed, {1, 2, 5}},
      {"the search accepted again", in(K::kAccept, 6), 0, Module::kNothing, 4, collapsed, hit_path},
      {"the check box toggled", in(K::kToggle, 5), 0, Module::kNothing, 0, {1, 2, 3, 3, -1, 2},
       hit_path},
      {"a row moved to in the drop list", in(K::kSelect, 7, 2), 0, Module::kNothing, 4,
       collapsed, hit_path},
      {"a revealed ancestor closed", in(K::kCloseBranch, 2, 2), 0, Module::kNothing, 0,
       {1, -2, 3, 3, -1, 2}, {1, 2, 5}},
      {"another branch opened", in(K::kOpenBranch, 2, 5), 0, Module::kNothing, 0,
       {1, 2, 3, 3, 1, 2}, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigned to the fixture's member, not to a new list, because the bindings point at that
    // member. The earlier case's window is gone by now, so the levels can be written from this
    // thread.
    tree = TestList::WithRows(static_cast<std::int32_t>(collapsed.size()));
    for (std::size_t i = 0; i < collapsed.size(); ++i) tree.Rows()[i].level = collapsed[i];
    WindowThread thread(kDefinition, Bindings());
    const std::int32_t id = thread.Id();
    ASSERT_NE(id, 0);
    // A selection made by the program, not by input: this is what makes the window reveal row 4.
    ASSERT_TRUE(thread.Do([](Window& w) { w.Select(2, 4); }));
    if (c.input) {
      ASSERT_TRUE(presenter.Post(id, *c.input));
    } else if (c.posted_to != 0) {
      thread.Post(event::kNewSelection, c.posted_to);
    }
    thread.Post(kMarker);
    bool marked = false;  // the input's event, if it makes one, comes before the marker
    // The marker is the second event when the input made none and the third when it made one.
    // Reaching it shows that the input has been handled before the module's part is played.
    for (std::size_t n = 2; n <= 3 && !marked; ++n) {
      const std::optional<TakenEvent> e = thread.WaitEvent(n);
      marked = e && e->event == kMarker;
    }
    ASSERT_TRUE(marked);
    ASSERT_TRUE(thread.Do([&](Window& w) {
      // Expanding drops the signs, so {-1, -2, 3, 3, -1, 2} becomes {1, 2, 3, 3, 1, 2}. This runs
      // after the window has handled the input, as it would in a procedure that answers the event.
      for (RowSnapshot& r : tree.Rows()) {
        if (c.module == Module::kExpandAll) r.level = std::abs(r.level);
      }
      if (c.module == Module::kCollapseAll) {
        for (std::size_t i = 0; i < collapsed.size(); ++i) tree.Rows()[i].level = collapsed[i];
      }
      // Publishes a snapshot before Do returns, which is why Latest can be used below without
      // waiting.
      w.Display();
    }));
    const auto shown = presenter.Latest(id);
    ASSERT_NE(shown, nullptr);
    // The reference points into the snapshot, which shown keeps alive.
    const ControlSnapshot& list = *shown->Control(2);
    std::vector<std::int32_t> levels;
    for (const RowSnapshot& r : list.rows) levels.push_back(r.level);
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(list.revealed_row, c.revealed);
    // VisibleRows works from the levels and the revealed row together, so this checks what the
    // person would see and not just the stored values.
    EXPECT_EQ(front_end::VisibleRows(list), c.shown);
  }
}

TEST_F(WindowEvents, OpeningQueuesOpenWindowFirst) {
  WindowThread thread(kDefinition, Bindings());
  const std::optional<TakenEvent> first = thread.WaitEvent(1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->event, event::kOpenWindow);
  // Field 0 is the window: the event belongs to no control.
  EXPECT_EQ(first->field, 0);
}

TEST_F(WindowEvents, ChoosingARowSelectsItAndTheFieldReadsIt) {
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  ASSERT_TRUE(presenter.Choose(id, 2, 4));
  // Taking the event shows that the loop has handled the choice, so the values read next are the
  // new ones.
  ASSERT_TRUE(thread.WaitEvent(2).has_value());
  std::int32_t choice = 0;
  std::int32_t selected = 0;
  ASSERT_TRUE(thread.Do([&](Window& w) {
    choice = w.Choice(2);
    selected = w.PropertyNumber(2, prop::kSelected);
  }));
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(selected, 4);
  // The input also moves the focus to the control it went to, so both are expected in one
  // snapshot.
  const auto shown = presenter.WaitFor(id, [](const WindowSnapshot& s) {
    return s.Control(2)->selected_row == 4 && s.focus == 2;
  });
  EXPECT_NE(shown, nullptr);
}

TEST_F(WindowEvents, TypedTextReachesTheBoundVariableBeforeTheEntryIsAccepted) {
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  ASSERT_TRUE(presenter.Type(id, 6, "conv"));
  ASSERT_TRUE(presenter.Click(id, 6));
  // Typing makes no event, so the acceptance is the second one. By then the typed text must
  // already be in the bound variable, where a procedure would read it.
  const std::optional<TakenEvent> accepted = thread.WaitEvent(2);
  ASSERT_TRUE(accepted.has_value());
  EXPECT_EQ(accepted->accepted, 6);
  std::string value;
  ASSERT_TRUE(thread.Do([&](Window&) { value = find.Value(); }));
  EXPECT_EQ(value, "conv");
  EXPECT_NE(presenter.WaitFor(id, [](const WindowSnapshot& s) {
    return s.Control(6)->value == "conv";
  }), nullptr);
}

TEST_F(WindowEvents, ToggleFlipsBetweenTheCheckBoxValues) {
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(presenter.Toggle(id, 5));
    // kOpenWindow was the first event, so the three toggles are events 2, 3 and 4. Waiting for
    // each one before reading keeps a later toggle from overtaking the value. The field starts at
    // "0", which gives 1, 0, 1.
    ASSERT_TRUE(thread.WaitEvent(2 + static_cast<std::size_t>(i)).has_value());
    ASSERT_TRUE(thread.Do([&](Window&) { seen.push_back(exact.Value()); }));
  }
  EXPECT_THAT(seen, ::testing::ElementsAre("1", "0", "1"));
}

// A resize gives the client area the room the front end has; the window's size adds the frame,
// and no resize makes the client area smaller than the smallest.
TEST_F(WindowEvents, ResizingChangesTheWindowsSize) {
  struct Case {
    std::int32_t width, height;  // the room given
    Rect client;                 // what the front end then draws
  };
  // Width and height are limited separately: 1 x 1 is raised in both, while 1000 x 90 keeps its
  // width and is raised in height alone.
  const Case cases[] = {
      {300, 400, {0, 0, 300, 400}},
      {217, 374, {0, 0, 217, 374}},
      {1, 1, {0, 0, kSmallestClientWidth, kSmallestClientHeight}},
      {1000, 90, {0, 0, 1000, kSmallestClientHeight}},
  };
  WindowThread thread(kDefinition, Bindings());
  // Counts kOpenWindow. One window serves all the cases, so the resizes are awaited as events 2 to
  // 5.
  std::size_t events = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_TRUE(presenter.Resize(thread.Id(), c.width, c.height));
    ASSERT_TRUE(thread.WaitEvent(++events).has_value());
    Rect rect;
    std::int32_t width = 0, height = 0;
    ASSERT_TRUE(thread.Do([&](Window& w) {
      rect = w.Position(kWindowControl);
      width = w.PropertyNumber(kWindowControl, prop::kWidth);
      height = w.PropertyNumber(kWindowControl, prop::kHeight);
    }));
    // The window reports its size with the frame, the snapshot the client area without it. Given
    // 300 x 400, Position and the two properties say 300 + kFrameWidth by 400 + kFrameHeight, and
    // the snapshot's rect stays 300 x 400.
    const Rect framed{0, 0, c.client.width + kFrameWidth, c.client.height + kFrameHeight};
    EXPECT_EQ(rect, framed);
    EXPECT_EQ(width, framed.width);
    EXPECT_EQ(height, framed.height);
    const auto snapshot = presenter.WaitFor(thread.Id(), [&](const WindowSnapshot& s) {
      return s.rect == c.client;
    });
    EXPECT_NE(snapshot, nullptr) << "the front end never saw the client area";
  }
}

TEST_F(WindowEvents, AWindowOfFixedSizeIgnoresResizing) {
  WindowThread thread(kFixedSize, Bindings());
  // The open window accepts the input all the same; it is dropped in the loop, so the marker is
  // the next event.
  ASSERT_TRUE(presenter.Resize(thread.Id(), 300, 400));
  ASSERT_TRUE(thread.Post(kMarker));
  const std::optional<TakenEvent> next = thread.WaitEvent(2);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->event, kMarker);
}

TEST_F(WindowEvents, PressedKeysKeepTheirPlaceAmongPostedEvents) {
  WindowThread thread(kDefinition, Bindings());
  // The calls share one Do, so the loop cannot take an event between them. The alerted key must
  // queue behind the posted kAccepted, not jump ahead of it.
  ASSERT_TRUE(thread.Do([](Window& w) {
    w.Alert(key::kAltF11);
    w.PressKey(5);  // not alerted: dropped
    w.Post(event::kAccepted, 2);
    w.PressKey(key::kAltF11);
  }));
  const std::optional<TakenEvent> third = thread.WaitEvent(3);
  ASSERT_TRUE(third.has_value());
  // The third event has arrived, so indexes 1 and 2 exist; index 0 is kOpenWindow.
  const std::vector<TakenEvent> events = thread.Events();
  EXPECT_EQ(events[1].event, event::kAccepted);
  EXPECT_EQ(events[1].accepted, 2);
  EXPECT_EQ(events[2].event, event::kAlertKey);
  EXPECT_EQ(events[2].key_code, key::kAltF11);
}

TEST_F(WindowEvents, PostFromAnotherThreadWakesTheBlockedLoop) {
  WindowThread thread(kDefinition, Bindings());
  ASSERT_TRUE(thread.Do([](Window&) {}));  // the loop is back in NextEvent, or nearly
  std::thread host([&] { thread.Post(event::kShowMenu); });
  host.join();
  const std::optional<TakenEvent> shown = thread.WaitEvent(2);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->event, event::kShowMenu);
  // Only acceptance names an accepted control; an event posted without one leaves it 0.
  EXPECT_EQ(shown->accepted, 0);
}

TEST_F(WindowEvents, EventsFromManyThreadsArriveInEachThreadsOrder) {
  WindowThread thread(kDefinition, Bindings());
  // Checked before the posters start: events posted to a window that is not open are dropped, and
  // leaving the test with threads still joinable would end the process.
  ASSERT_NE(thread.Id(), 0);
  constexpr int kPosters = 4;
  constexpr int kEach = 50;
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      // The event code tells the poster and the field its running number: the third poster, p = 2,
      // sends kUser + 0x12 with fields 0 to 49.
      for (int i = 0; i < kEach; ++i) thread.Post(event::kUser + 0x10 + p, i);
    });
  }
  for (std::thread& t : posters) t.join();
  // 1 + 4 * 50 = 201 events, counting kOpenWindow.
  ASSERT_TRUE(thread.WaitEvent(1 + kPosters * kEach).has_value());
  std::vector<int> next(kPosters, 0);
  for (const TakenEvent& e : thread.Events()) {
    if (e.event == event::kOpenWindow) continue;
    const int p = e.event - (event::kUser + 0x10);
    ASSERT_GE(p, 0);
    ASSERT_LT(p, kPosters);
    // Posters may interleave in any way, but the fields from one poster must run 0, 1, 2 and so on
    // without a gap or a repeat.
    EXPECT_EQ(e.field, next[p]++);
  }
}

TEST_F(WindowEvents, TheLoopUsesNoProcessorWhileIdle) {
  WindowThread thread(kDefinition, Bindings());
  ASSERT_TRUE(thread.Do([](Window&) {}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the idle time measured
  ASSERT_TRUE(thread.Post(kMarker));
  const std::optional<TakenEvent> woken = thread.WaitEvent(2);
  ASSERT_TRUE(woken.has_value());
  EXPECT_EQ(woken->event, kMarker);
  // A loop that spun while waiting would use processor time close to the 200 ms slept. The bound
  // of 20 ms leaves room for opening the window and handling the first events.
  EXPECT_LT(woken->cpu, std::chrono::milliseconds(20));
}

TEST_F(WindowEvents, ClosingEndsTheLoopAndDropsLaterInput) {
  WindowThread thread(kDefinition, Bindings());
  const std::int32_t id = thread.Id();
  ASSERT_TRUE(presenter.CloseBox(id));
  EXPECT_TRUE(presenter.WaitClosed(id));
  EXPECT_TRUE(thread.WaitFinished());
  // Once the window is closed the posting itself is refused, through the presenter and directly.
  // Input dropped by an open window, by contrast, is still accepted for posting.
  EXPECT_FALSE(presenter.Click(id, 1));
  EXPECT_FALSE(PostInput(id, MakeInput(Input::Kind::kClose)));
}

TEST(WindowLoop, NextEventIsFalseOnceClosedAndTheEventIsCleared) {
  // Driven on the test's own thread without a presenter. NextEvent blocks while an open window has
  // nothing queued, so the test posts before it asks.
  Window window(kDefinition, {});
  window.Post(event::kUser);  // not open yet: dropped
  window.Open();
  ASSERT_TRUE(window.NextEvent());
  EXPECT_EQ(window.Event(), event::kOpenWindow);
  window.Post(event::kAccepted, 1);
  ASSERT_TRUE(window.NextEvent());
  EXPECT_EQ(window.Event(), event::kAccepted);
  EXPECT_EQ(window.Accepted(), 1);
  EXPECT_EQ(window.Field(), 1);
  // Still queued when the window closes. NextEvent must then return false instead of delivering
  // it, and must clear the event so that code after the loop does not see the last one again.
  window.Post(event::kUser);
  window.Close();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_FALSE(window.NextEvent());
  EXPECT_EQ(window.Event(), 0);
  EXPECT_EQ(window.Accepted(), 0);
}

// However many wait at once, and however they come while others wait, events are taken in
// the order they were posted.
TEST(WindowLoop, EventsAreTakenInTheOrderPostedHoweverManyWait) {
  struct Step {
    int post;
    int take;
  };
  // The number left waiting after the steps is 0, 3, 4, 1, 1, 1. The queue is thus filled while
  // partly taken, emptied down to one, and grown to 71 in the last step. No step takes more than
  // is waiting, which would block.
  const Step steps[] = {{2, 2}, {4, 1}, {3, 2}, {1, 4}, {9, 9}, {70, 70}};
  Window window(kDefinition, {});
  window.Open();
  ASSERT_TRUE(window.NextEvent());  // kOpenWindow
  int posted = 0;
  int taken = 0;
  for (const Step& step : steps) {
    for (int i = 0; i < step.post; ++i) window.Post(event::kUser, posted++);
    for (int i = 0; i < step.take; ++i) {
      ASSERT_TRUE(window.NextEvent());
      // The field carries the event's place in the order posted, so a lost, repeated or swapped
      // event shows as a wrong number.
      EXPECT_EQ(window.Field(), taken++) << step.post << " posted, " << step.take << " taken";
    }
  }
}

// Windows made one after another on a thread, each freed with events still queued: every one
// starts with its own kOpenWindow and takes only what was posted to it.
TEST(WindowLoop, AWindowTakesNoneOfTheEventsLeftToTheOneBefore) {
  // The events left go unread when the window is destroyed at the end of the round. The closing 0
  // adds a round that follows the one leaving six.
  for (const int left : {0, 1, 6, 0}) {
    Window window(kDefinition, {});
    window.Open();
    ASSERT_TRUE(window.NextEvent());
    EXPECT_EQ(window.Event(), event::kOpenWindow) << left;
    window.Post(event::kAccepted, 1);
    ASSERT_TRUE(window.NextEvent());
    EXPECT_EQ(window.Event(), event::kAccepted) << left;
    for (int i = 0; i < left; ++i) window.Post(event::kUser, i);
  }
}

TEST(WindowLoop, AReopenedWindowStartsWithOpenWindowAgain) {
  Window window(kDefinition, {});
  window.Open();
  window.Post(event::kUser);
  // Closes with both kOpenWindow and kUser still untaken. The event taken after the second Open
  // must be a kOpenWindow, not the kUser posted before.
  window.Close();
  window.Open();
  ASSERT_TRUE(window.NextEvent());
  EXPECT_EQ(window.Event(), event::kOpenWindow);
}

TEST(WindowLoop, TheDestructorClosesAnOpenWindow) {
  HeadlessPresenter presenter;
  // Kept outside the block because the id is needed after the window is gone. The presenter is
  // outside too, so that it outlives the window and hears of its closing.
  std::int32_t id = 0;
  {
    Window window(kDefinition, {});
    window.Open();
    id = window.Id();
    EXPECT_FALSE(presenter.IsClosed(id));
  }
  EXPECT_TRUE(presenter.IsClosed(id));
  EXPECT_FALSE(presenter.Click(id, 1));
}

TEST(WindowLoop, InputForAWindowThatIsNotOpenIsRefused) {
  Window window(kDefinition, {});
  // A window that was never opened takes no input, and neither does an id that belongs to no
  // window. The same call succeeds once Open has run.
  EXPECT_FALSE(PostInput(window.Id(), MakeInput(Input::Kind::kClose)));
  EXPECT_FALSE(PostInput(-1, MakeInput(Input::Kind::kClose)));
  window.Open();
  EXPECT_TRUE(PostInput(window.Id(), MakeInput(Input::Kind::kClose)));
}

// The test needs just the report that a thread started, not any work from it.
void NothingToDo() {}

// A procedure started from a window's event is told of after the window shows what the
// person's input did to it: whoever names the work by what was chosen (the host's status line,
// the new window's title) sees the button pressed focused, not the control focused before.
TEST(WindowStarts, TheStartersWindowShowsTheInputTakenBeforeTheStartIsTold) {
  class Watching : public HeadlessPresenter {
   public:
    // Reads the latest snapshot at the moment the start is told, which is what a front end would
    // have to go by. With no snapshot it stores kNone, which cannot equal the button.
    void Report(const Activity& activity) override {
      if (activity.kind != Activity::Kind::kThreadStarted) return;
      const Snapshot shown = Latest(window.load());
      focus_when_told.store(shown != nullptr ? shown->focus : kNone);
    }
    // Atomic because the menu thread, the test's thread and the thread making the report may use
    // them at the same time.
    std::atomic<std::int32_t> window{0};
    std::atomic<std::int32_t> focus_when_told{0};
  } presenter;
  constexpr std::int32_t kButton = 8;  // "?BUTTON7", not the control focused at first
  // The window and its variables live on this thread, which runs the loop as a procedure would,
  // while the test's thread plays the person.
  std::thread menu([&] {
    TestList tree = TestList::WithRows(5), flat = TestList::WithRows(5);
    TestField exact{"0"}, find;
    Window w(kDefinition, {{.control = 2, .list = &tree}, {.control = 5, .field = &exact},
                           {.control = 6, .field = &find}, {.control = 7, .list = &flat}});
    w.Open();
    presenter.window.store(w.Id());
    while (w.NextEvent()) {
      // The start follows directly on NextEvent, with no Display in between, so the loop itself
      // must have published the new focus before handing over the event.
      if (w.Event() == event::kAccepted && w.Accepted() == kButton) qx::runtime::Start(NothingToDo, 25000);
      if (w.Event() == event::kCloseWindow) w.Close();
    }
  });
  const auto opened = presenter.WaitFor([&](const WindowSnapshot& s) { return s.window_id == presenter.window.load(); });
  ASSERT_NE(opened, nullptr);
  // If the button had the focus from the start, finding it focused later would say nothing about
  // the order.
  ASSERT_NE(opened->focus, kButton);
  EXPECT_TRUE(PostInput(opened->window_id, MakeInput(Input::Kind::kAccept, kButton)));
  EXPECT_NE(presenter.WaitFor(opened->window_id, [](const WindowSnapshot& s) { return s.focus == kButton; }), nullptr);
  EXPECT_TRUE(PostInput(opened->window_id, MakeInput(Input::Kind::kClose)));
  // The menu thread is joined first, since it is the one that calls Start; after that no further
  // thread can be added to the ones joined next.
  menu.join();
  qx::runtime::JoinStartedThreads();
  EXPECT_EQ(presenter.focus_when_told.load(), kButton);
}

}  // namespace
}  // namespace qx::runtime::testing
