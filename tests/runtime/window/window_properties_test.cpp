// Properties by number, positions and sizes, selection and focus, and what the journal keeps
// of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "qx/literal.h"
#include "qx/runtime/journal.h"
#include "window_fixture.h"

namespace qx::runtime::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks each rectangle twice, as a whole through Position and number by number through the four
// properties, so the two ways of reading cannot drift apart. The window is never opened: its
// geometry must be known from construction on.
TEST(WindowGeometry, StartsWhereTheDefinitionPutsIt) {
  struct Case {
    std::int32_t control;
    Rect rect;
  };
  const Case cases[] = {
      // The system places the window; its size is the definition's client area and the frame.
      {kWindowControl, {0, 0, 217 + kFrameWidth, 374 + kFrameHeight}},
      {1, {3, 57, 209, 14}},
      {2, {3, 71, 209, 298}},
      {4, {2, 4, 210, 52}},     // a tab takes its sheet's area
      {5, {195, 19, 12, 10}},   // a check box without text: the box alone
      {8, {79, 36, 76, 14}},    // 13 characters of "&Expandir Todo", an icon
      {9, {7, 60, 84, 10}},     // "s255": 20 characters at most
  };
  const Window window(kDefinition, {});
  for (const Case& c : cases) {
    EXPECT_EQ(window.Position(c.control), c.rect) << "control " << c.control;
    EXPECT_EQ(window.PropertyNumber(c.control, prop::kX), c.rect.x);
    EXPECT_EQ(window.PropertyNumber(c.control, prop::kY), c.rect.y);
    EXPECT_EQ(window.PropertyNumber(c.control, prop::kWidth), c.rect.width);
    EXPECT_EQ(window.PropertyNumber(c.control, prop::kHeight), c.rect.height);
  }
  // This definition names a place, so the window starts at 10, 20 and not at 0, 0. Its client area
  // of 100 by 50 grows by the frame to 100 + 1 by 50 + 13.
  EXPECT_EQ(Window(kFixedSize, {}).Position(kWindowControl), (Rect{10, 20, 101, 63}));
}

// What a program sets as the window's size includes the frame; what a front end draws is the
// client area inside it.
TEST(WindowGeometry, TheWindowsSizeIncludesItsFrame) {
  EXPECT_EQ(kFrameWidth, 1);
  EXPECT_EQ(kFrameHeight, 13);
  Window window(kDefinition, {});
  window.SetPosition(kWindowControl, {5, 6, 300, 400});
  EXPECT_EQ(window.Position(kWindowControl), (Rect{5, 6, 300, 400}));
  EXPECT_EQ(window.Property(kWindowControl, prop::kWidth), "300");
  EXPECT_EQ(window.Property(kWindowControl, prop::kHeight), "400");
  // Setting one side keeps the other three numbers: the width goes from 300 to 250 and the height
  // stays 400. The value given is the outer size, so no frame is added to it a second time.
  window.SetProperty(kWindowControl, prop::kWidth, 250);
  EXPECT_EQ(window.Position(kWindowControl), (Rect{5, 6, 250, 400}));
  window.SetProperty(kWindowControl, prop::kHeight, "120");
  EXPECT_EQ(window.Position(kWindowControl), (Rect{5, 6, 250, 120}));
  EXPECT_EQ(window.Position(2), (Rect{3, 71, 209, 298}));  // no control has a frame
}

// The rectangle and the four properties are two views of one state. After SetPosition gives 3, 71,
// 291, 311, setting the height to 1 and x to "-4" must leave -4, 71, 291, 1. A negative coordinate
// is kept as it is, not raised to 0.
TEST(WindowGeometry, PropertiesFollowSetPositionAndTheOtherWayRound) {
  Window window(kDefinition, {});
  window.SetPosition(2, {3, 71, 291, 311});
  EXPECT_EQ(window.Property(2, prop::kX), "3");
  EXPECT_EQ(window.Property(2, prop::kY), "71");
  EXPECT_EQ(window.Property(2, prop::kWidth), "291");
  EXPECT_EQ(window.Property(2, prop::kHeight), "311");
  window.SetProperty(2, prop::kHeight, 1);
  window.SetProperty(2, prop::kX, "-4");
  EXPECT_EQ(window.Position(2), (Rect{-4, 71, 291, 1}));
  EXPECT_EQ(window.Position(1), (Rect{3, 57, 209, 14}));  // no other control moved
}

// A property has one stored value with two readings, text and number. Ordinary properties give
// back the text exactly as set, while positions are stored as numbers and lose blanks and sign: "
// 80 " comes back as "80" and "+5" as "5".
TEST(WindowProperties, ReadBackAsSet) {
  struct Case {
    std::int32_t control;
    std::int32_t property;
    const char* value;
    const char* text;     // as read back
    std::int32_t number;  // as read back as a number
  };
  // Text that is not wholly a number reads as 0 and not as its leading digits, so "12abc" gives 0,
  // not 12. Property 0x1234 has no named constant here and is still kept.
  const Case cases[] = {
      {kWindowControl, prop::kText, "Facturacion", "Facturacion", 0},
      {kWindowControl, prop::kHide, "1", "1", 1},
      {kWindowControl, prop::k7A47, "19", "19", 19},
      {kWindowControl, prop::k7C86, "10", "10", 10},
      {2, prop::k7CFD, "10", "10", 10},
      {1, 0x1234, "cualquier cosa", "cualquier cosa", 0},
      {1, prop::kDisable, " 1 ", " 1 ", 1},   // kept as set, read as a number
      {1, prop::kWidth, " 80 ", "80", 80},     // a position is a number
      {2, prop::kY, "+5", "5", 5},
      {2, prop::k7CFD, "12abc", "12abc", 0},   // not a number as a whole
  };
  // A new window for each case, because two of the cases set the same property of control 2 and
  // must not see each other's value.
  for (const Case& c : cases) {
    Window window(kDefinition, {});
    window.SetProperty(c.control, c.property, c.value);
    EXPECT_EQ(window.Property(c.control, c.property), c.text) << c.value;
    EXPECT_EQ(window.PropertyNumber(c.control, c.property), c.number) << c.value;
  }
}

// A property nobody has set reads as empty text and as 0, with no error. The definition's text is
// there without any set, and a control that has none gives an empty string.
TEST(WindowProperties, TextStartsFromTheDefinition) {
  const Window window(kDefinition, {});
  EXPECT_EQ(window.Property(kWindowControl, prop::kText), "Prueba");
  EXPECT_EQ(window.Property(1, prop::kText), "&Aceptar");
  EXPECT_EQ(window.Property(2, prop::kText), "");
  EXPECT_EQ(window.Property(1, prop::k7CFD), "");  // never set
  EXPECT_EQ(window.PropertyNumber(1, prop::k7CFD), 0);
}

// ElementsAre matches the whole journal, so making the window must add no line of its own. A line
// break inside a value is written as the characters \r\n, which keeps one set on one line.
// SetPosition gives a single line with all four numbers, not one line for each property.
TEST(WindowProperties, EverySetIsOneJournalLine) {
  journal::Recorder journal;
  Window window(kDefinition, {});
  window.SetProperty(2, prop::k7CFD, 10);
  window.SetProperty(kWindowControl, prop::kText, "Liquidación"_w1252);
  window.SetProperty(1, 0x7A47, "uno\r\ndos");
  window.SetPosition(2, {3, 71, 291, 311});
  EXPECT_THAT(journal.Lines(),
              ElementsAre("window TEST$WINDOW property control=2 7CFDh=10",
                          "window TEST$WINDOW property control=0 7C00h=Liquidación",
                          "window TEST$WINDOW property control=1 7A47h=uno\\r\\ndos",
                          "window TEST$WINDOW position control=2 x=3 y=71 width=291 height=311"));
}

// A refused set neither throws nor passes in silence: the old value stays and the journal line
// ends with the reason. Width "ancho" leaves control 2 at 209, and control 99, which does not
// exist, still reads as empty afterwards.
TEST(WindowProperties, RefusedValuesChangeNothingAndSayWhy) {
  journal::Recorder journal;
  Window window(kDefinition, {});
  window.SetProperty(2, prop::kWidth, "ancho");
  window.SetProperty(99, prop::kHide, 1);
  window.SetPosition(99, {1, 2, 3, 4});
  EXPECT_EQ(window.Position(2), (Rect{3, 71, 209, 298}));
  EXPECT_EQ(window.Property(99, prop::kHide), "");
  EXPECT_THAT(journal.Lines(),
              ElementsAre("window TEST$WINDOW property control=2 7C04h=ancho ignored: not a number",
                          "window TEST$WINDOW property control=99 7C65h=1 ignored: no such control",
                          "window TEST$WINDOW position control=99 x=1 y=2 width=3 height=4 "
                          "ignored: no such control"));
}

// With five rows, 6 and 1000 both choose row 5, while 0 and -2 choose none. With no rows the upper
// limit is itself 0, so each request gives 0.
TEST(WindowSelection, ARowOutOfRangeSelectsNoneBelowAndTheLastAbove) {
  struct Case {
    std::int32_t row;
    std::int32_t choice;
  };
  const Case cases[] = {{1, 1}, {3, 3}, {5, 5}, {6, 5}, {1000, 5}, {0, 0}, {-2, 0}};
  TestList rows = TestList::WithRows(5);
  TestList empty;
  Window window(kDefinition, {{.control = 2, .list = &rows}, {.control = 7, .list = &empty}});
  // One window serves all cases, so the order matters: row 1000 leaves 5 chosen, and the next
  // case, row 0, must clear it again.
  for (const Case& c : cases) {
    window.Select(2, c.row);
    EXPECT_EQ(window.Choice(2), c.choice) << "row " << c.row;
    EXPECT_EQ(window.PropertyNumber(2, prop::kSelected), c.choice) << "row " << c.row;
    window.Select(7, c.row);
    EXPECT_EQ(window.Choice(7), 0) << "an empty list, row " << c.row;
  }
}

// Setting kSelected goes the same way as Select. A value that is not a number is refused and
// leaves the choice at 4, where reading it as 0 would have cleared the selection.
TEST(WindowSelection, TheSelectedPropertyOfAListIsItsChoice) {
  TestList rows = TestList::WithRows(5);
  Window window(kDefinition, {{.control = 2, .list = &rows}});
  window.SetProperty(2, prop::kSelected, 4);
  EXPECT_EQ(window.Choice(2), 4);
  window.SetProperty(2, prop::kSelected, "nada");
  EXPECT_EQ(window.Choice(2), 4);
  EXPECT_EQ(window.Choice(1), 0);  // not a list
  window.Select(1, 3);
  EXPECT_EQ(window.Choice(1), 0);
  window.Select(7, 3);
  EXPECT_EQ(window.Choice(7), 0);  // a list without rows bound has none to select
}

// The constructor checks that each binding suits the kind of its control: rows need a list, and a
// variable cannot go on a button. Control 0 is the window itself and takes no binding.
TEST(WindowBindings, ABindingThatFitsNoControlIsRefusedWithItsPlace) {
  TestList rows;
  TestField field;
  struct Case {
    const char* what;
    Binding binding;
    const char* message;
  };
  const Case cases[] = {
      {"rows on a button", {.control = 1, .list = &rows}, "control 1: rows bound"},
      {"a variable on a button", {.control = 1, .field = &field}, "control 1: a variable"},
      {"rows on an entry", {.control = 6, .list = &rows}, "control 6: rows bound"},
      {"no such control", {.control = 42, .field = &field}, "control 42: bound"},
      {"the window", {.control = 0, .field = &field}, "control 0: bound"},
  };
  for (const Case& c : cases) {
    // The failure line is reached only if the constructor accepted the binding. It does not end
    // the test, so the remaining cases still run.
    try {
      Window window(kDefinition, {c.binding});
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr("window TEST$WINDOW (Test$window), " +
                                      std::string(c.message)))
          << c.what;
    }
  }
}

TEST(WindowBindings, ADefinitionWithAControlNumberTwiceIsRefusedInAnyOrder) {
  const auto button = [](std::int32_t number, const char* text) {
    return ControlDefinition{.number = number, .name = "?B", .kind = ControlKind::kButton,
                             .rect = {}, .text = text};
  };
  struct Case {
    std::vector<ControlDefinition> controls;
    bool refused;
  };
  // The repeated number is placed side by side, apart, and after a larger one, so a check that
  // compares neighbours in the order given would miss the second case. The last case is out of
  // order without a repeat and must be accepted.
  const Case cases[] = {
      {{button(1, "A"), button(1, "B")}, true},
      {{button(2, "A"), button(1, "B"), button(2, "C")}, true},
      {{button(3, "A"), button(1, "B"), button(1, "C")}, true},
      {{button(1, "A"), button(0, "B")}, true},  // the window's number
      {{button(3, "C"), button(1, "A"), button(2, "B")}, false},
  };
  for (const Case& c : cases) {
    WindowDefinition definition = kDefinition;
    definition.controls = c.controls;
    if (c.refused) {
      EXPECT_THROW(Window(definition, {}), std::invalid_argument) << c.controls.size();
      continue;
    }
    // Out of order, each control is still found by its number, with its own text.
    Window window(definition, {});
    EXPECT_EQ(window.Property(1, prop::kText), "A");
    EXPECT_EQ(window.Property(2, prop::kText), "B");
    EXPECT_EQ(window.Property(3, prop::kText), "C");
    EXPECT_EQ(window.Property(kWindowControl, prop::kText), "Prueba");
  }
}

// Windows made on several threads at once: each number is given once and grows on each thread;
// with the journal on, the numbers also count the windows in the order they were made.
TEST(WindowNumbers, AreUniqueGrowOnEachThreadAndCountTheWindowsWithTheJournalOn) {
  for (const bool journal_on : {false, true}) {
    std::optional<journal::Recorder> journal;
    if (journal_on) journal.emplace();
    constexpr int kThreads = 6;
    constexpr int kEach = 150;  // more than a thread takes at once with the journal off
    std::vector<std::vector<std::int32_t>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The outer vector has its full size before the first thread starts and each thread appends
      // only to its own element, so no lock is needed.
      threads.emplace_back([&numbers, t] {
        for (int i = 0; i < kEach; ++i) numbers[t].push_back(Window(kDefinition, {}).Id());
      });
    }
    for (std::thread& t : threads) t.join();
    std::set<std::int32_t> all;
    for (const std::vector<std::int32_t>& on_thread : numbers) {
      // is_sorted lets equal neighbours pass; the size of the set below is what rules them out.
      EXPECT_TRUE(std::is_sorted(on_thread.begin(), on_thread.end())) << journal_on;
      all.insert(on_thread.begin(), on_thread.end());
    }
    EXPECT_EQ(all.size(), std::size_t{kThreads * kEach}) << "a number given twice, " << journal_on;
    if (journal_on) {
      // 900 different numbers that span exactly 900 leave no room for a gap. This is asked only
      // with the journal on.
      EXPECT_EQ(*all.rbegin() - *all.begin() + 1, kThreads * kEach) << "numbers skipped";
      // A thread that has made no window yet must carry on from the shared count: its first number
      // lies above all the earlier ones and its second follows directly.
      std::thread([&] {
        const std::int32_t first = Window(kDefinition, {}).Id();
        EXPECT_EQ(Window(kDefinition, {}).Id(), first + 1);
        EXPECT_GT(first, *all.rbegin());
      }).join();
    }
  }
}

}  // namespace
}  // namespace qx::runtime::testing
