// What a front end sees: snapshots published on opening, after each event and on Display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qx/headless/headless_presenter.h"
#include "qx/runtime/threads.h"
#include "window_fixture.h"

namespace qx::runtime::testing {
namespace {

using headless::HeadlessPresenter;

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
  ASSERT_EQ(s->controls.size(), std::size(kControls));

  const ControlSnapshot* list = s->Control(2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->name, "?LIST1");
  EXPECT_EQ(list->kind, ControlKind::kList);
  EXPECT_TRUE(list->tree);
  EXPECT_EQ(list->definition, &kControls[1]);
  ASSERT_EQ(list->rows.size(), 3u);
  EXPECT_EQ(list->rows[0].text, "Facturacion");
  EXPECT_EQ(list->rows[0].level, -1);
  EXPECT_EQ(list->rows[0].normal_fg, 0xFF);
  EXPECT_EQ(list->rows[2].level, 3);
  EXPECT_EQ(list->rows[2].icon, 3);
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
  const auto before = presenter.Latest(window.Id());

  window.Select(2, 3);
  window.SetProperty(8, prop::kHide, 1);
  window.SetProperty(1, prop::kDisable, 1);
  window.SetProperty(2, prop::k7CFD, 10);
  window.SetProperty(kWindowControl, prop::kText, "Facturacion");
  window.Alert(key::kAltF12);
  window.Alert(key::kAltF11);
  find.SetValue("Liquidacion");
  tree.Rows()[0].level = -1;
  window.Display();

  const auto after = presenter.Latest(window.Id());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->sequence, before->sequence + 1);
  EXPECT_EQ(after->title, "Facturacion");
  EXPECT_EQ(after->focus, 2);  // selecting a row takes the focus
  EXPECT_THAT(after->alert_keys, ::testing::ElementsAre(key::kAltF11, key::kAltF12));
  EXPECT_EQ(after->Control(2)->selected_row, 3);
  EXPECT_EQ(after->Control(2)->rows[0].level, -1);
  EXPECT_EQ(after->Control(2)->properties.at(prop::k7CFD), "10");
  EXPECT_EQ(after->Control(2)->properties.at(prop::kSelected), "3");
  EXPECT_EQ(after->Control(2)->properties.at(prop::kWidth), "209");
  EXPECT_TRUE(after->Control(8)->hidden);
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

// Windows of one definition start out alike and share what they have not changed: a change to
// one shows in no other, made before it or after.
TEST(WindowSnapshot, WindowsOfOneDefinitionShowOnlyTheirOwnChanges) {
  HeadlessPresenter presenter;
  TestList tree = TestList::WithRows(3);
  Window changed(kDefinition, {{.control = 2, .list = &tree}});
  Window other(kDefinition, {{.control = 2, .list = &tree}});
  changed.Open();
  other.Open();
  const auto first = presenter.Latest(changed.Id());
  changed.SetProperty(1, prop::kText, "");  // set empty: not the definition's text
  changed.SetProperty(2, prop::k7CFD, 10);
  changed.SetPosition(4, {1, 2, 30, 40});
  changed.SetProperty(kWindowControl, prop::kText, "Otra");
  changed.Select(2, 2);
  changed.Display();
  other.Display();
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
    EXPECT_FALSE(s->Control(2)->properties.contains(prop::k7CFD));
    EXPECT_EQ(s->Control(2)->properties.at(prop::kSelected), "0");
    EXPECT_EQ(s->Control(4)->rect, (Rect{2, 4, 210, 52}));
    EXPECT_EQ(s->Control(4)->properties.at(prop::kWidth), "210");
  }
}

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

TEST(WindowSnapshot, ATreeIsAListWithTAmongItsModifiers) {
  struct Case {
    const char* format;
    bool tree;
  };
  const Case cases[] = {
      {"88L(2)*ITQ'Nombre del Procedimiento'", true},
      {"400L(2)|M@s100@", false},
      {"80L(2)|MT(R)@s20@", true},
      {"80L(2)Q'Tarifa Total'", false},   // a T in the tip is text
      {"80L(2)~Total~@s20@", false},      // and in a heading
      {"80L(2)@T5@", false},              // and in a picture
      {"80L(T)", false},                  // and in an argument
      {"", false},
  };
  HeadlessPresenter presenter;
  for (const Case& c : cases) {
    const ControlDefinition controls[] = {
        {.number = 1, .name = "?LIST", .kind = ControlKind::kList, .rect = {}, .text = "",
         .list_format = c.format}};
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
  EXPECT_EQ(tree.Reads(), 0);

  HeadlessPresenter presenter;
  window.Display();
  const auto first = presenter.Latest(window.Id());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sequence, 1u);  // none was made before
  EXPECT_GT(tree.Reads(), 0);
}

TEST(WindowSnapshot, EachEventTakenIsPublishedBeforeTheNextWait) {
  HeadlessPresenter presenter;
  presenter.KeepAllSnapshots(true);
  TestList tree = TestList::WithRows(5);
  WindowThread thread(kDefinition, {{.control = 2, .list = &tree}});
  const std::int32_t id = thread.Id();
  ASSERT_TRUE(presenter.Choose(id, 2, 2));
  EXPECT_NE(presenter.WaitFor(id, [](const WindowSnapshot& s) {
    return s.Control(2)->selected_row == 2;
  }), nullptr);
  ASSERT_TRUE(thread.Do([](Window& w) { w.SetProperty(1, prop::kHide, 1); }));
  EXPECT_NE(presenter.WaitFor(id, [](const WindowSnapshot& s) { return s.Control(1)->hidden; }),
            nullptr);
  const std::vector<HeadlessPresenter::Snapshot> all = presenter.AllSnapshots();
  ASSERT_GE(all.size(), 3u);
  for (std::size_t i = 1; i < all.size(); ++i) {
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
    find.SetValue("tarde");
  }));
  EXPECT_NE(presenter.WaitFor(id, [](const WindowSnapshot& s) {
    return s.Control(6)->value == "tarde";
  }), nullptr);
}

}  // namespace
}  // namespace qx::runtime::testing
