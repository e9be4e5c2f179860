// What a front end sees: snapshots published on opening, after each event and on Display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "qx/headless/headless_presenter.h"
#include "qx/runtime/threads.h"
#include "window_fixture.h"

namespace qx::runtime::testing {
namespace {

using headless::HeadlessPresenter;

// Opens windows over kDefinition, changes them through Window calls or through the lists and
// fields bound to them, and compares the snapshot a Presenter receives with what was set. Most
// tests read the presenter's latest snapshot straight after Open or Display on the test's own
// thread. The last two run the window on a WindowThread and wait for a snapshot that meets a
// condition. A presenter has to exist before Open for the opening snapshot to be made, so the
// tests declare it ahead of the window, except the one that checks what happens without it.
TEST(WindowSnapshot, OpeningPublishesTheWholeWindow) {
  HeadlessPresenter presenter;
  TestList tree({{.text = "Facturacion", .normal_fg = 0xFF, .level = -1},
                 {.text = "Transacciones", .level = 2},
                 {.text = "Liquidacion", .icon = 3, .level = 3}});
  TestField exact("0");
  Window window(kDefinition, {{.control = 2, .list = &tree}, {.control = 5, .field = &exact}});
  window.Open();
  const auto s = presenter.Latest(window.Id());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sequence, 1u);
  EXPECT_EQ(s->thread, ThreadNumber());
  EXPECT_EQ(s->label, "TEST$WINDOW");
  EXPECT_EQ(s->title, "Prueba");
  EXPECT_EQ(s->rect, (Rect{0, 0, 217, 374}));
  EXPECT_EQ(s->definition, &kDefinition);
  EXPECT_FALSE(s->hidden);
  // Only controls 2 and 5 are bound, yet each control of the definition has its entry.
  ASSERT_EQ(s->controls.size(), std::size(kControls));

  const ControlSnapshot* list = s->Control(2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->name, "?LIST1");
  EXPECT_EQ(list->kind, ControlKind::kList);
  EXPECT_TRUE(list->tree);
  // The address is compared, not the content: the snapshot refers to the definition's own element,
  // so a definition has to outlive the snapshots made from it. Control number 2 sits at index 1.
  EXPECT_EQ(list->definition, &kControls[1]);
  ASSERT_EQ(list->rows.size(), 3u);
  EXPECT_EQ(list->rows[0].text, "Facturacion");
  EXPECT_EQ(list->rows[0].level, -1);
  EXPECT_EQ(list->rows[0].normal_fg, 0xFF);
  EXPECT_EQ(list->rows[2].level, 3);
  EXPECT_EQ(list->rows[2].icon, 3);
  // Rows are selected by numbers from 1, so 0 means that no row is selected yet.
  EXPECT_EQ(list->selected_row, 0);
  EXPECT_EQ(s->Control(5)->value, "0");
  EXPECT_EQ(s->Control(1)->text, "&Aceptar");
  EXPECT_EQ(s->Control(4)->rect, (Rect{2, 4, 210, 52}));
  EXPECT_FALSE(s->Control(7)->tree);
}

TEST(WindowSnapshot, DisplayShowsWhatChangedAndEarlierSnapshotsStayAsTheyWere) {
  HeadlessPresenter presenter;
  TestList tree = TestList::WithRows(4);
  TestField find;
  Window window(kDefinition, {{.control = 2, .list = &tree}, {.control = 6, .field = &find}});
  window.Open();
  // Holding this pointer keeps the opening snapshot alive, so the checks at the end can show that
  // Display made a new one instead of editing it.
  const auto before = presenter.Latest(window.Id());

  window.Select(2, 3);
  window.SetProperty(8, prop::kHide, 1);
  window.SetProperty(1, prop::kDisable, 1);
  window.SetProperty(2, prop::k7CFD, 10);
  window.SetProperty(kWindowControl, prop::kText, "Facturacion");
  window.Alert(key::kAltF12);
  window.Alert(key::kAltF11);
  find.SetValue("Liquidacion");
  // The row is changed directly in the list, with no call on the window, so Display has to read
  // the list again to show it.
  tree.Rows()[0].level = -1;
  window.Display();

  const auto after = presenter.Latest(window.Id());
  ASSERT_NE(after, nullptr);
  // The sequence grows by exactly one, so selecting, setting properties and alerting keys publish
  // nothing by themselves; their effects go out together with Display.
  EXPECT_EQ(after->sequence, before->sequence + 1);
  EXPECT_EQ(after->title, "Facturacion");
  EXPECT_EQ(after->focus, 2);  // selecting a row takes the focus
  // The keys were alerted F12 first and F11 second, so the snapshot does not keep the order of the
  // calls.
  EXPECT_THAT(after->alert_keys, ::testing::ElementsAre(key::kAltF11, key::kAltF12));
  EXPECT_EQ(after->Control(2)->selected_row, 3);
  EXPECT_EQ(after->Control(2)->rows[0].level, -1);
  // The property was set with the number 10 and is published as text, like the selection and the
  // width below.
  EXPECT_EQ(after->Control(2)->properties.at(prop::k7CFD), "10");
  EXPECT_EQ(after->Control(2)->properties.at(prop::kSelected), "3");
  // Nothing here sets the width: the published properties also carry the values that come from the
  // definition.
  EXPECT_EQ(after->Control(2)->properties.at(prop::kWidth), "209");
  EXPECT_TRUE(after->Control(8)->hidden);
  // Hiding and disabling are separate flags, so a hidden control does not also read as disabled.
  EXPECT_FALSE(after->Control(8)->disabled);
  EXPECT_TRUE(after->Control(1)->disabled);
  EXPECT_EQ(after->Control(6)->value, "Liquidacion");
  EXPECT_EQ(after->properties.at(prop::kText), "Facturacion");

  EXPECT_EQ(before->title, "Prueba");
  EXPECT_EQ(before->Control(2)->selected_row, 0);
  EXPECT_EQ(before->Control(2)->rows[0].level, 1);
  EXPECT_FALSE(before->Control(8)->hidden);
  EXPECT_EQ(before->Control(6)->value, "");
}

// A list bound to records: each row's fields, by name and position, reach only a presenter
// that asks for them, as they stand when the snapshot is made.
class RecordList : public TestList {
 public:
  using TestList::TestList;
  // The span points at a static array, so it stays valid whatever happens to the list object.
  std::span<const std::string_view> FieldNames() const override { return kNames; }
  void FillFields(std::int32_t row, std::vector<std::string>& out) const override {
    // Row numbers count from 1 and the vector from 0, so row 1 reads index 0. Row 0 would become a
    // huge index after the cast, which at() rejects with an exception.
    const RowSnapshot& r = Rows().at(static_cast<std::size_t>(row - 1));
    // The assignment replaces whatever a reused vector held. The order has to match kNames,
    // because a field is found by the position of its name: text at 0, level at 1.
    out = {r.text, std::to_string(r.level)};
  }

 private:
  static constexpr std::string_view kNames[] = {"REC:TEXTO", "REC:LEVEL"};
};

// The fields pointer is null in two cases, when the presenter did not ask and when the list names
// no fields, so a reader has to test it before use.
TEST(WindowSnapshot, AListsRecordFieldsReachOnlyAPresenterThatAsks) {
  HeadlessPresenter presenter;
  RecordList records({{.text = "Facturacion", .level = -1}, {.text = "Liquidación", .level = 2}});
  TestList plain = TestList::WithRows(2);
  Window window(kDefinition, {{.control = 2, .list = &records}, {.control = 7, .list = &plain}});
  window.Open();
  EXPECT_EQ(presenter.Latest(window.Id())->Control(2)->fields, nullptr) << "nobody asked";

  presenter.ReadListFields(true);
  // The level was -1 at opening. Finding "1" in the fields below shows that they are read when
  // Display makes its snapshot, not kept from Open.
  records.Rows()[0].level = 1;
  window.Display();
  const auto s = presenter.Latest(window.Id());
  EXPECT_EQ(s->Control(7)->fields, nullptr) << "a list with no records behind it";
  const std::shared_ptr<const ListFields> fields = s->Control(2)->fields;
  ASSERT_NE(fields, nullptr);
  EXPECT_THAT(fields->names, ::testing::ElementsAre("REC:TEXTO", "REC:LEVEL"));
  // Positions count from 0, and an unknown name gives nullopt rather than a number that could be
  // used as an index.
  EXPECT_EQ(fields->Position("REC:LEVEL"), 1u);
  EXPECT_EQ(fields->Position("REC:ICONO"), std::nullopt);
  ASSERT_EQ(fields->rows.size(), 2u);
  EXPECT_THAT(fields->rows[0], ::testing::ElementsAre("Facturacion", "1"));
  EXPECT_THAT(fields->rows[1], ::testing::ElementsAre("Liquidación", "2"));
}

// Windows of one definition start out alike and share what they have not changed: a change to
// one shows in no other, made before it or after.
TEST(WindowSnapshot, WindowsOfOneDefinitionShowOnlyTheirOwnChanges) {
  HeadlessPresenter presenter;
  TestList tree = TestList::WithRows(3);
  Window changed(kDefinition, {{.control = 2, .list = &tree}});
  Window other(kDefinition, {{.control = 2, .list = &tree}});
  changed.Open();
  other.Open();
  // Taken before any change, this snapshot is checked again at the end, when a write into shared
  // data would show in it.
  const auto first = presenter.Latest(changed.Id());
  changed.SetProperty(1, prop::kText, "");  // set empty: not the definition's text
  changed.SetProperty(2, prop::k7CFD, 10);
  changed.SetPosition(4, {1, 2, 30, 40});
  changed.SetProperty(kWindowControl, prop::kText, "Otra");
  // Both windows are bound to the same list, so the selection has to belong to the window and not
  // to the list.
  changed.Select(2, 2);
  changed.Display();
  other.Display();
  // Made after all the changes, this window would show them if any had been written into the
  // values that windows of one definition start from.
  Window later(kDefinition, {{.control = 2, .list = &tree}});
  later.Open();

  const auto mine = presenter.Latest(changed.Id());
  EXPECT_EQ(mine->Control(1)->text, "");
  EXPECT_EQ(mine->Control(1)->properties.at(prop::kText), "");
  EXPECT_EQ(mine->Control(2)->properties.at(prop::k7CFD), "10");
  EXPECT_EQ(mine->Control(2)->properties.at(prop::kSelected), "2");
  EXPECT_EQ(mine->Control(4)->properties.at(prop::kWidth), "30");
  EXPECT_EQ(mine->title, "Otra");
  for (const auto& s : {first, presenter.Latest(other.Id()), presenter.Latest(later.Id())}) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title, "Prueba");
    EXPECT_EQ(s->properties.at(prop::kText), "Prueba");
    EXPECT_EQ(s->Control(1)->text, "&Aceptar");
    EXPECT_EQ(s->Control(1)->properties.at(prop::kText), "&Aceptar");
    // A property that was never set is missing from the list, not present with an empty value, so
    // absence is what is checked here.
    EXPECT_FALSE(s->Control(2)->properties.contains(prop::k7CFD));
    EXPECT_EQ(s->Control(2)->properties.at(prop::kSelected), "0");
    EXPECT_EQ(s->Control(4)->rect, (Rect{2, 4, 210, 52}));
    EXPECT_EQ(s->Control(4)->properties.at(prop::kWidth), "210");
  }
}

// Windows of one definition opened in turn on one thread, each changed its own way: each shows
// its own properties, whatever the one before it showed.
TEST(WindowSnapshot, WindowsOpenedInTurnShowTheirOwnProperties) {
  // Null or a default means that the step is skipped: no k7CFD set, no row selected (0), the
  // definition's width (210), the definition's text (null). An empty text is different, as it is
  // set and has to be shown empty.
  struct Case { const char* k7cfd; std::int32_t selected; std::int32_t width; const char* text; };
  // Neighbouring cases differ by little on purpose. The second repeats the first, the next four
  // each change one value (k7CFD, selection, width, text), then a window changes nothing, and the
  // last case returns to the first. Properties wrongly carried over from the window before would
  // show at the step where that value changes.
  const Case cases[] = {
      {"10", 2, 30, ""},  {"10", 2, 30, ""},      {"11", 2, 30, ""},     {"11", 3, 30, ""},
      {"11", 3, 31, ""},  {"11", 3, 31, nullptr}, {nullptr, 0, 210, nullptr},
      {nullptr, 1, 210, "Otro"}, {"10", 2, 30, ""},
  };
  HeadlessPresenter presenter;
  TestList tree = TestList::WithRows(3);
  // The window is destroyed at the end of each turn, so the next one always starts after the last
  // is gone.
  for (const Case& c : cases) {
    Window window(kDefinition, {{.control = 2, .list = &tree}});
    window.Open();
    if (c.k7cfd != nullptr) window.SetProperty(2, prop::k7CFD, c.k7cfd);
    if (c.selected != 0) window.Select(2, c.selected);
    if (c.width != 210) window.SetPosition(4, {2, 4, c.width, 52});
    if (c.text != nullptr) window.SetProperty(1, prop::kText, c.text);
    window.Display();
    const auto s = presenter.Latest(window.Id());
    ASSERT_NE(s, nullptr);
    const std::string at = std::string(c.k7cfd != nullptr ? c.k7cfd : "-") + " " +
                           std::to_string(c.selected) + " " + std::to_string(c.width) + " " +
                           (c.text != nullptr ? c.text : "-");
    const PropertyList& list = s->Control(2)->properties;
    // The property is looked up only when present, and "-" stands for a missing one on both sides
    // of the comparison.
    EXPECT_EQ(list.contains(prop::k7CFD) ? list.at(prop::k7CFD) : "-",
              c.k7cfd != nullptr ? c.k7cfd : "-")
        << at;
    EXPECT_EQ(list.at(prop::kSelected), std::to_string(c.selected)) << at;
    EXPECT_EQ(s->Control(4)->properties.at(prop::kWidth), std::to_string(c.width)) << at;
    EXPECT_EQ(s->Control(1)->properties.at(prop::kText), c.text != nullptr ? c.text : "&Aceptar")
        << at;
  }
}

// Keeps, as values, the rows of control 2 that each window's last snapshot showed, and the
// snapshot itself only while told to: the rows of a window gone are then nobody's but its
// thread's, for the next window to write over.
class RowsSeen : public Presenter {
 public:
  RowsSeen() { SetPresenter(this); }
  ~RowsSeen() override { SetPresenter(nullptr); }
  // Each window shown to this presenter needs a control 2, since the pointer is used without a
  // test. The rows are copied before s is moved, and when hold is false the snapshot is released
  // as the call returns, leaving only the copied values.
  void Publish(std::shared_ptr<const WindowSnapshot> s) override {
    const SharedRows& rows = s->Control(2)->rows;
    seen[s->window_id].assign(rows.begin(), rows.end());
    if (hold) held = std::move(s);
  }
  void Closed(std::int32_t) override {}
  std::int32_t Ask(const MessageRequest&) override { return button::kOk; }

  std::map<std::int32_t, std::vector<RowSnapshot>> seen;
  bool hold = false;
  std::shared_ptr<const WindowSnapshot> held;
};

void ExpectRows(const std::vector<RowSnapshot>& shown, const std::vector<RowSnapshot>& rows,
                const char* what) {
  // The assertion leaves this helper when the sizes differ, which keeps the loop from indexing
  // past the end of the shorter vector. The calling test goes on.
  ASSERT_EQ(shown.size(), rows.size()) << what;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowSnapshot& a = shown[i];
    const RowSnapshot& b = rows[i];
    EXPECT_EQ(a.text, b.text) << what << " row " << i;
    // The six remaining fields are compared together, so a colour, icon or level left over from an
    // earlier window's row fails the check even where the text is right.
    EXPECT_EQ(std::tie(a.normal_fg, a.normal_bg, a.selected_fg, a.selected_bg, a.icon, a.level),
              std::tie(b.normal_fg, b.normal_bg, b.selected_fg, b.selected_bg, b.icon, b.level))
        << what << " row " << i;
  }
}

// Rows that tell when they change, as the menu's list does, so that a window keeps them.
class CountedRows : public TestList {
 public:
  using TestList::TestList;
  // Lists with different rows all answer the same number, so the number alone cannot tell one
  // window's rows from the next one's.
  std::optional<std::uint64_t> Revision() const override { return 1; }  // never changed
};

// Windows made one after another on a thread each show their own rows, whatever the one
// before left; rows a snapshot still holds are never written over.
TEST(WindowSnapshot, EachWindowOfAThreadShowsItsOwnRows) {
  RowsSeen presenter;
  // The list and the window both end with each call, so windows follow one another and never
  // overlap. The rows are found by window id, after Open has passed them to Publish.
  const auto show = [&presenter](const std::vector<RowSnapshot>& rows, const char* what) {
    CountedRows list(rows);
    Window window(kDefinition, {{.control = 2, .list = &list}});
    window.Open();
    ExpectRows(presenter.seen[window.Id()], rows, what);
  };
  // The first row gives each field a value, so that a field not reset by a later window shows up.
  const std::vector<RowSnapshot> first = {
      {.text = "Generaci\xF3n de Novedades de Suministros", .normal_fg = 0xFF, .normal_bg = 1,
       .selected_fg = 2, .selected_bg = 3, .icon = 4, .level = -1},
      {.text = "Liquidaci\xF3n de comisiones por vendedor", .level = 2},
      {.text = "Fila", .icon = 3, .level = 3}};
  presenter.hold = true;
  show(first, "first, still held");
  presenter.hold = false;
  show({{.text = "Otra", .level = 1}}, "after a held one");
  // A second window has been shown since, so this fails if its rows were written over the ones
  // still held.
  ExpectRows({presenter.held->Control(2)->rows.begin(), presenter.held->Control(2)->rows.end()},
             first, "the held snapshot");
  // This drops the test's last hold on the first snapshot, so the following windows run without
  // any rows being held.
  presenter.held.reset();
  show(first, "a long list");
  // Going from three rows to two has to drop the third, and the empty text has to replace a long
  // one completely. Next come forty rows, then none.
  show({{.text = "Corta"}, {.text = "", .normal_fg = 9}}, "a shorter one after it");
  show(TestList::WithRows(40).Rows(), "a longer one after that");
  show({}, "none");
}

// Hiding the window does not stop its snapshots: the front end gets one that says hidden, and
// another when the window is shown again.
TEST(WindowSnapshot, AHiddenWindowIsPublishedHidden) {
  HeadlessPresenter presenter;
  Window window(kDefinition, {});
  window.Open();
  window.SetProperty(kWindowControl, prop::kHide, 1);
  window.Display();
  EXPECT_TRUE(presenter.Latest(window.Id())->hidden);
  window.SetProperty(kWindowControl, prop::kHide, 0);
  window.Display();
  EXPECT_FALSE(presenter.Latest(window.Id())->hidden);
}

// No list is bound to these windows, so the answer comes from the format text alone.
TEST(WindowSnapshot, ATreeIsAListWithTAmongItsModifiers) {
  struct Case {
    const char* format;
    bool tree;
  };
  // A T counts only outside parentheses and delimited texts. In "80L(2)|MT(R)@s20@" the T stands
  // after M in the open, and (R) is only its argument, so the list is a tree; in "80L(T)" the only
  // T lies inside parentheses, so it is not.
  const Case cases[] = {
      {"88L(2)*ITQ'Nombre del Procedimiento'", true},
      {"400L(2)|M@s100@", false},
      {"80L(2)|MT(R)@s20@", true},
      {"80L(2)Q'Tarifa Total'", false},   // a T in the tip is text
      {"80L(2)~Total~@s20@", false},      // and in a heading
      {"80L(2)@T5@", false},              // and in a picture
      {"80L(T)", false},                  // and in an argument
      {"80L(2)#T#", false},               // and in a field number
      {"80L(2)Q'Sin cerrar T", false},    // an unterminated text runs to the end
      {"80L(2)Q(", false},
      {"", false},
  };
  HeadlessPresenter presenter;
  for (const Case& c : cases) {
    const ControlDefinition controls[] = {
        {.number = 1, .name = "?LIST", .kind = ControlKind::kList, .rect = {}, .text = "",
         .list_format = c.format}};
    // The copy swaps in the single control. Both it and the array are declared before the window,
    // because snapshots refer to their definition by address and the window must not outlast it.
    WindowDefinition definition = kDefinition;
    definition.controls = controls;
    Window window(definition, {});
    window.Open();
    const auto s = presenter.Latest(window.Id());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Control(1)->tree, c.tree) << c.format;
  }
}

TEST(WindowSnapshot, WithNoPresenterNothingIsMadeOrRead) {
  TestList tree = TestList::WithRows(3);
  Window window(kDefinition, {{.control = 2, .list = &tree}});
  window.Open();
  window.Display();
  window.Post(event::kUser);
  ASSERT_TRUE(window.NextEvent());
  ASSERT_TRUE(window.NextEvent());
  window.Post(event::kUser);
  // Opening, displaying and taking events have all happened by now, and the list has still not
  // been read.
  EXPECT_EQ(tree.Reads(), 0);

  // The window is already open when the presenter arrives, so the next Display has to publish it
  // whole.
  HeadlessPresenter presenter;
  window.Display();
  const auto first = presenter.Latest(window.Id());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sequence, 1u);  // none was made before
  // This also shows that the counter works, so the zero above means something.
  EXPECT_GT(tree.Reads(), 0);
}

TEST(WindowSnapshot, EachEventTakenIsPublishedBeforeTheNextWait) {
  HeadlessPresenter presenter;
  // Set before the window's thread is made, so that the opening snapshot is kept too.
  presenter.KeepAllSnapshots(true);
  TestList tree = TestList::WithRows(5);
  WindowThread thread(kDefinition, {{.control = 2, .list = &tree}});
  const std::int32_t id = thread.Id();
  ASSERT_TRUE(presenter.Choose(id, 2, 2));
  EXPECT_NE(presenter.WaitFor(id, [](const WindowSnapshot& s) {
    return s.Control(2)->selected_row == 2;
  }), nullptr);
  // The change is made without calling Display, so it reaches the presenter only if the event loop
  // publishes it.
  ASSERT_TRUE(thread.Do([](Window& w) { w.SetProperty(1, prop::kHide, 1); }));
  EXPECT_NE(presenter.WaitFor(id, [](const WindowSnapshot& s) { return s.Control(1)->hidden; }),
            nullptr);
  const std::vector<HeadlessPresenter::Snapshot> all = presenter.AllSnapshots();
  // One for opening, one for the chosen row and one for the hidden control; more are allowed.
  ASSERT_GE(all.size(), 3u);
  for (std::size_t i = 1; i < all.size(); ++i) {
    // Strictly greater means that no snapshot is repeated or out of order.
    EXPECT_GT(all[i]->sequence, all[i - 1]->sequence);
  }
}

TEST(WindowSnapshot, WhatAHandlerChangesAfterDisplayIsPublishedWhenTheLoopResumes) {
  HeadlessPresenter presenter;
  TestField find;
  WindowThread thread(kDefinition, {{.control = 6, .field = &find}});
  const std::int32_t id = thread.Id();
  ASSERT_TRUE(thread.Do([&](Window& w) {
    find.SetValue("antes");
    w.Display();
    // "antes" goes out with Display, but this value is set after it and no other Display follows.
    // If the loop took the window as already published, the wait below would find no match.
    find.SetValue("tarde");
  }));
  EXPECT_NE(presenter.WaitFor(id, [](const WindowSnapshot& s) {
    return s.Control(6)->value == "tarde";
  }), nullptr);
}

}  // namespace
}  // namespace qx::runtime::testing
