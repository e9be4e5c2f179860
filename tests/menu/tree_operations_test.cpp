#include "qxdrm/menu/tree_operations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <string_view>
#include <vector>

#include "qx/headless/headless_presenter.h"
#include "qx/literal.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/window.h"
#include "qx/testing/small_windows.h"
#include "qxdrm/menu/catalogue.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"

namespace {

using namespace qxdrm;
namespace rt = qx::runtime;
using qx::operator""_w1252;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int32_t kTree = 2;
constexpr std::int32_t kSearch = 6;

// The operations address the tree list (2) and the search entry (6), where the menu has them.
constexpr rt::WindowDefinition kDefinition = qx::testing::SmallWindow("TreeOperationsTest", "TREE$WINDOW");

constexpr std::string_view kTreeHeightLine = "window TREE$WINDOW property control=2 7C05h=";

class Rows : public rt::ListSource {
 public:
  explicit Rows(const menu::MenuList& list) : list_(list) {}
  std::int32_t RowCount() const override { return list_.Count(); }
  rt::RowSnapshot Row(std::int32_t row) const override {
    const menu::ListEntry& e = list_.Entries()[static_cast<std::size_t>(row - 1)];
    return {.text = std::string(e.TEXTO.Trimmed()), .level = e.LEVEL};
  }

 private:
  const menu::MenuList& list_;
};

struct Row {
  std::string texto;
  std::int32_t level;
};

struct Posted {
  std::int32_t event;
  std::int32_t field;
  std::int32_t accepted;
  friend bool operator==(const Posted&, const Posted&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << "{event " << p.event << ", field " << p.field << ", accepted " << p.accepted
              << "}";
  }
};

// One TreeApp call's list, variables and open window, with a scripted front end and the
// journal. The window is opened on the test thread, which therefore owns it.
struct Menu {
  qx::headless::HeadlessPresenter presenter{std::chrono::seconds(5)};
  qx::journal::Recorder journal;
  menu::MenuList list;
  qx::Text<255> find;
  std::uint8_t exact = 0;
  std::int32_t fila = 0;
  Rows rows{list};
  rt::Window window{kDefinition, {{.control = kTree, .list = &rows}}};
  menu::TreeOperations tree{list, {find, exact, fila}, window, {kTree, kSearch}};

  explicit Menu(const std::vector<Row>& entries) {
    for (const Row& r : entries) {
      list.Current().TEXTO = r.texto;
      list.Current().LEVEL = r.level;
      list.Add();
    }
    Open();
  }

  // The complete list of 39 entries, as the catalogue builds it for a user who may see all.
  static std::vector<Row> Complete() {
    standins::SecurityStandin security;
    standins::KpzGlobalsStandin kpz;
    standins::GloGlobalsStandin glo;
    standins::SystemVariablesStandin variables;
    variables.Set(menu::kSuministrosVariable, "1");
    const qx::Text<1> verifica("1");
    menu::MenuList built;
    menu::Catalogue(built, verifica, host::Services{security, kpz, glo, variables}).CargarMenu();
    std::vector<Row> out;
    for (const menu::ListEntry& e : built.Entries()) {
      out.push_back({std::string(e.TEXTO.Trimmed()), e.LEVEL});
    }
    return out;
  }

  void Open() {
    window.Open();
    // The first event of an opened window; nothing the tests look at.
    EXPECT_TRUE(window.NextEvent());
    EXPECT_EQ(window.Event(), rt::event::kOpenWindow);
  }

  std::vector<std::int32_t> Levels() const {
    std::vector<std::int32_t> levels;
    for (const menu::ListEntry& e : list.Entries()) levels.push_back(e.LEVEL);
    return levels;
  }

  std::string Text(std::int32_t row) const {
    return std::string(list.Entries()[static_cast<std::size_t>(row - 1)].TEXTO.Trimmed());
  }

  // The events queued so far, read through the window's loop up to a marker posted last, so
  // the read never blocks.
  std::vector<Posted> PostedEvents() {
    window.Post(rt::event::kUser, rt::kWindowControl);
    std::vector<Posted> out;
    while (window.NextEvent() && window.Event() != rt::event::kUser) {
      out.push_back({window.Event(), window.Field(), window.Accepted()});
    }
    return out;
  }

  std::uint64_t Sequence() const {
    const auto latest = presenter.Latest(window.Id());
    return latest ? latest->sequence : 0;
  }
};

std::vector<std::int32_t> Depths(const std::vector<std::int32_t>& levels) {
  std::vector<std::int32_t> depths;
  for (const std::int32_t l : levels) depths.push_back(l < 0 ? -l : l);
  return depths;
}

std::vector<Row> WithLevels(const std::vector<std::int32_t>& levels) {
  std::vector<Row> rows;
  for (const std::int32_t l : levels) rows.push_back({"Entrada", l});
  return rows;
}

TEST(ContraerTodo, CompleteListCollapsesExactlyTheEightBranches) {
  Menu m(Menu::Complete());
  ASSERT_EQ(m.list.Count(), 39);
  const std::vector<std::int32_t> depths = Depths(m.Levels());
  m.fila = 20;
  ASSERT_TRUE(m.list.Get(20));
  const std::uint64_t before = m.Sequence();

  m.tree.ContraerTodo();

  using Negative = std::tuple<std::int32_t, std::string, std::int32_t>;  // row, text, level
  std::vector<Negative> negatives;
  for (std::int32_t row = 1; row <= m.list.Count(); ++row) {
    const std::int32_t level = m.Levels()[static_cast<std::size_t>(row - 1)];
    if (level < 0) negatives.push_back({row, m.Text(row), level});
  }
  const std::vector<Negative> expected = {
      {1, "Administracion", -1}, {3, "Facturacion", -1}, {4, "Transacciones", -2},
      {13, "Consultas", -2},     {15, "Convenios", -3},  {18, "Informes", -2},
      {25, "Registro", -2},      {36, "Ayuda", -2},
  };
  EXPECT_EQ(negatives, expected);
  EXPECT_EQ(m.Text(39), "Generar Ayuda sobre...");
  EXPECT_GT(m.Levels().back(), 0);
  EXPECT_EQ(Depths(m.Levels()), depths);

  EXPECT_EQ(m.fila, 1);
  EXPECT_EQ(m.list.Position(), 1);
  EXPECT_EQ(m.list.Current().TEXTO, "Administracion");
  EXPECT_EQ(m.list.Current().LEVEL, -1);

  const auto shown = m.presenter.Latest(m.window.Id());
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(shown->sequence, before) << "the window is redisplayed";
  const rt::ControlSnapshot* tree = shown->Control(kTree);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->rows.size(), 39u);
  EXPECT_EQ(tree->rows[14].level, -3) << "the redisplay shows the collapsed levels";
}

TEST(ContraerTodo, SignsFollowOnlyTheDepthOfTheNextEntry) {
  struct Case {
    std::vector<std::int32_t> levels;
    std::vector<std::int32_t> collapsed;
  };
  const Case cases[] = {
      {{}, {}},
      {{1}, {1}},
      {{-1}, {1}},
      {{1, 2}, {-1, 2}},                  // the last entry ends positive even when deeper
      {{2, 2}, {2, 2}},                   // equal depths: the first stays positive
      {{-2, -2, -2}, {2, 2, 2}},
      {{1, 2, 2, 1}, {-1, 2, 2, 1}},
      {{1, -2, 3, 3, -2, 1}, {-1, -2, 3, 3, 2, 1}},
      {{3, 2, 1}, {3, 2, 1}},
      {{1, 3, 2}, {-1, 3, 2}},
      {{-1, 2, -3, 4, -4, 1}, {-1, -2, -3, 4, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.levels));
    // From the levels as given, from their opposite signs, again on the result, and after
    // expanding: the result depends only on the depths.
    std::vector<std::int32_t> flipped;
    for (const std::int32_t l : c.levels) flipped.push_back(-l);
    for (const auto& start : {c.levels, flipped}) {
      Menu m(WithLevels(start));
      m.tree.ContraerTodo();
      EXPECT_EQ(m.Levels(), c.collapsed);
      EXPECT_EQ(m.fila, 1);
      EXPECT_EQ(m.list.Position(), c.levels.empty() ? 0 : 1);
      m.tree.ContraerTodo();
      EXPECT_EQ(m.Levels(), c.collapsed) << "twice";
      m.tree.ExpandirTodo();
      m.tree.ContraerTodo();
      EXPECT_EQ(m.Levels(), c.collapsed) << "after expanding";
    }
  }
}

TEST(ExpandirTodo, LeavesNoNegativeLevelAndTheDepthsAsTheyWere) {
  std::vector<std::vector<std::int32_t>> lists = {
      {}, {-1}, {1, -2, 3, -3, 2}, {-1, -2, -3, -4, 4, 3, 2, 1}, {2, 2, 2},
  };
  {
    Menu complete(Menu::Complete());
    complete.tree.ContraerTodo();
    lists.push_back(complete.Levels());
  }
  for (const auto& levels : lists) {
    SCOPED_TRACE(::testing::PrintToString(levels));
    Menu m(WithLevels(levels));
    m.fila = 7;
    const std::uint64_t before = m.Sequence();

    m.tree.ExpandirTodo();

    EXPECT_EQ(m.Levels(), Depths(levels));
    // The current record is the last entry; the current row and the redisplay are the
    // caller's.
    EXPECT_EQ(m.list.Position(), m.list.Count());
    if (!levels.empty()) {
      EXPECT_EQ(m.list.Current().LEVEL, Depths(levels).back());
    }
    EXPECT_EQ(m.fila, 7);
    EXPECT_EQ(m.Sequence(), before);
  }
}

// A level of the 32-bit minimum, which has no opposite, reads as the deepest depth, as the
// window reads it: collapsing and expanding give it a sign without overflowing.
TEST(ContraerTodo, TheThirtyTwoBitMinimumReadsAsTheDeepestLevel) {
  struct Case {
    bool collapse;
    std::vector<std::int32_t> levels;
    std::vector<std::int32_t> after;
  };
  const Case cases[] = {
      {true, {1, INT32_MIN}, {-1, INT32_MAX}},
      {true, {INT32_MIN, 1}, {INT32_MAX, 1}},
      {true, {INT32_MIN, INT32_MIN, 2}, {INT32_MAX, INT32_MAX, 2}},
      {false, {INT32_MIN, -2}, {INT32_MAX, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.levels));
    Menu m(WithLevels(c.levels));
    if (c.collapse) {
      m.tree.ContraerTodo();
    } else {
      m.tree.ExpandirTodo();
    }
    EXPECT_EQ(m.Levels(), c.after);
  }
}

// The complete list, collapsed as the menu opens, so every search also shows that a hit inside
// a collapsed branch changes no level.
struct CollapsedMenu : Menu {
  CollapsedMenu() : Menu(Complete()) {
    tree.ContraerTodo();
    journal.Clear();
  }

  // A search about to run from `selected`, with a current row the search must not touch.
  void PrepareSearch(std::int32_t selected, std::string_view text, std::uint8_t exact_flag) {
    window.Select(kTree, selected);
    find = text;
    exact = exact_flag;
    fila = 5;
  }
};

std::string SearchTrace(std::int32_t selected, std::string_view find, std::uint8_t exact) {
  return "selected " + std::to_string(selected) + " find '" + std::string(find) + "' exact " +
         std::to_string(exact);
}

TEST(BuscarOpcion, SelectsTheNextMatchingEntryAfterTheSelectedRow) {
  struct Case {
    std::int32_t selected;
    std::string_view find;
    std::uint8_t exact;
    std::int32_t hit;
    std::string_view text;
  };
  const Case cases[] = {
      {1, "conv", 0, 15, "Convenios"},  // the grouping node under "Consultas"
      {0, "conv", 0, 15, "Convenios"},
      {0, "administracion", 0, 1, "Administracion"},  // no selection: entry 1 is examined
      {15, "Convenios", 0, 24, "Convenios"},  // not "Conceptos por Convenio" (21)
      {0, "convenios  ", 1, 15, "Convenios"},
      {15, "CONVENIOS", 1, 24, "Convenios"},
      {0, "ayuda", 1, 36, "Ayuda"},  // the whole text, not "Buscar Ayuda sobre..."
      {0, "ayuda   ", 0, 36, "Ayuda"},  // the search text's trailing blanks do not count
      {0, " convenios", 0, 32, "Duplicacion de Convenios"},  // its leading blank does
      {0, "liquidaciÓn"_w1252, 1, 7, "Liquidación"_w1252},
      {3, "IMPRESIÓN DE"_w1252, 0, 8, "Impresión de Facturas"_w1252},
      {8, "IMPRESIÓN DE"_w1252, 0, 9, "Impresión de Facturas por Formato"_w1252},
      {0, "e...", 0, 38, "Buscar Ayuda sobre..."},
      // An empty text is found at the start of any text: the first entry examined.
      {0, "", 0, 1, "Administracion"},
      {20, "   ", 0, 21, "Conceptos por Convenio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SearchTrace(c.selected, c.find, c.exact));
    CollapsedMenu m;
    const std::vector<std::int32_t> levels = m.Levels();
    m.PrepareSearch(c.selected, c.find, c.exact);

    m.tree.BuscarOpcion();

    EXPECT_EQ(m.window.Choice(kTree), c.hit);
    EXPECT_EQ(m.Text(c.hit), c.text);
    EXPECT_EQ(m.list.Position(), c.hit);
    EXPECT_EQ(m.list.Current().TEXTO, c.text);
    EXPECT_THAT(m.PostedEvents(), ElementsAre(Posted{rt::event::kNewSelection, kTree, 0}));
    EXPECT_THAT(m.presenter.Messages(), IsEmpty());
    EXPECT_EQ(m.Levels(), levels);
    // LOC.FILA and LOC.FIND follow through the new selection, not here.
    EXPECT_EQ(m.fila, 5);
    EXPECT_EQ(m.find, c.find);
  }
}

TEST(BuscarOpcion, HitGivesTheTreeListTheHeightDownToTheWindowsBottomEdge) {
  struct Case {
    std::int32_t window_height;
    std::int32_t list_y;
    std::int32_t height;
  };
  const Case cases[] = {{374, 71, 302}, {400, 71, 328}, {374, 100, 273}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_height) + " " + std::to_string(c.list_y));
    CollapsedMenu m;
    m.window.SetProperty(rt::kWindowControl, rt::prop::kHeight, c.window_height);
    m.window.SetProperty(kTree, rt::prop::kY, c.list_y);
    m.journal.Clear();
    m.find = "conv";

    m.tree.BuscarOpcion();

    EXPECT_THAT(m.journal.LinesStartingWith(kTreeHeightLine),
                ElementsAre(std::string(kTreeHeightLine) + "1",
                            std::string(kTreeHeightLine) + std::to_string(c.height)));
    const rt::Rect rect = m.window.Position(kTree);
    EXPECT_EQ(rect, (rt::Rect{3, c.list_y, 209, c.height}));
  }
}

TEST(BuscarOpcion, WithoutHitAsksAndOnNoChangesNothing) {
  struct Case {
    std::int32_t selected;
    std::string_view find;
    std::uint8_t exact;
    std::int32_t answer;  // 0: the box was closed
    std::string_view text;
  };
  const Case cases[] = {
      {0, "abc", 0, rt::button::kNo,
       "'abc' not found.\r\n\r\nContinue search from beginning?"},
      {0, "abc   ", 1, 0, "'abc' not found.\r\n\r\nContinue search from beginning?"},
      {0, " convenios", 1, rt::button::kNo,
       "' convenios' not found.\r\n\r\nContinue search from beginning?"},
      {0, "conve", 1, rt::button::kNo,
       "'conve' not found.\r\n\r\nContinue search from beginning?"},
      {16, "modulo", 0, rt::button::kNo,
       "'modulo' not found.\r\n\r\nContinue search from beginning?"},
      // The last row selected: the question comes before any entry is examined.
      {39, "", 0, rt::button::kNo, "'' not found.\r\n\r\nContinue search from beginning?"},
      {39, "Generar Ayuda sobre...", 1, 0,
       "'Generar Ayuda sobre...' not found.\r\n\r\nContinue search from beginning?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SearchTrace(c.selected, c.find, c.exact));
    CollapsedMenu m;
    const std::vector<std::int32_t> levels = m.Levels();
    m.PrepareSearch(c.selected, c.find, c.exact);
    ASSERT_TRUE(m.list.Get(5));
    m.presenter.AnswerNext(c.answer);

    m.tree.BuscarOpcion();

    const auto asked = m.presenter.Messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, c.text);
    EXPECT_EQ(asked[0].caption, "Search results");
    EXPECT_EQ(asked[0].icon, rt::Icon::kQuestion);
    EXPECT_EQ(asked[0].buttons, rt::button::kYes | rt::button::kNo);
    EXPECT_EQ(asked[0].default_button, 0);
    EXPECT_EQ(asked[0].style, 0);
    EXPECT_EQ(asked[0].window_id, m.window.Id());

    EXPECT_EQ(m.window.Choice(kTree), c.selected);
    EXPECT_THAT(m.PostedEvents(), IsEmpty());
    EXPECT_THAT(m.journal.LinesStartingWith(kTreeHeightLine), IsEmpty());
    EXPECT_EQ(m.Levels(), levels);
    EXPECT_EQ(m.find, c.find);
    EXPECT_EQ(m.fila, 5);
    // The search leaves the last entry it examined current; with none examined, the one before.
    EXPECT_EQ(m.list.Position(), c.selected == 39 ? 5 : 39);
  }
}

TEST(BuscarOpcion, YesSelectsRowOneAndTheRestartedSearchIncludesEntryOne) {
  Menu m({{"abc", 1}, {"Convenios", -1}, {"Conceptos", 2}});
  m.window.Select(kTree, 2);
  m.find = "ab";
  m.presenter.AnswerNext(rt::button::kYes);

  m.tree.BuscarOpcion();

  ASSERT_EQ(m.presenter.Messages().size(), 1u);
  EXPECT_EQ(m.presenter.Messages()[0].text,
            "'ab' not found.\r\n\r\nContinue search from beginning?");
  EXPECT_EQ(m.window.Choice(kTree), 1);
  const std::vector<Posted> restart = m.PostedEvents();
  EXPECT_THAT(restart, ElementsAre(Posted{rt::event::kAccepted, kSearch, kSearch}));
  EXPECT_THAT(m.journal.LinesStartingWith(kTreeHeightLine), IsEmpty());

  // What the accepted search entry runs: the search from entry 1, entry 1 included.
  m.tree.BuscarOpcion();

  EXPECT_EQ(m.presenter.Messages().size(), 1u);
  EXPECT_EQ(m.window.Choice(kTree), 1);
  EXPECT_EQ(m.list.Position(), 1);
  EXPECT_THAT(m.PostedEvents(), ElementsAre(Posted{rt::event::kNewSelection, kTree, 0}));
  EXPECT_THAT(m.Levels(), ElementsAre(1, -1, 2));

  // After the restarted search the next one starts after the selected row again.
  m.presenter.AnswerNext(rt::button::kNo);
  m.tree.BuscarOpcion();

  EXPECT_EQ(m.presenter.Messages().size(), 2u);
  EXPECT_EQ(m.window.Choice(kTree), 1);
  EXPECT_THAT(m.PostedEvents(), IsEmpty());
  EXPECT_THAT(m.presenter.UnansweredMessages(), IsEmpty());
}

}  // namespace
