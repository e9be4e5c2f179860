/*
 * Compares the tree menu's window definition with a table of expected values written out here,
 * attribute by attribute. Controls are matched by their place in the list, so moving one in the
 * definition fails even when its attributes are unchanged. A further test checks the rules that
 * hold between controls: numbering, unique names, parents and the named constants. Adding or
 * renumbering a control therefore means changing the definition, its constants and this table
 * together.
 */
#include "qxdrm/window/tree_app_definition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace {

using namespace qxdrm::window;
using qx::runtime::ControlKind;
using qx::runtime::Font;

// Stands in the table for a width or height that the layout leaves to the runtime.
constexpr std::int32_t kDefault = qx::runtime::kDefaultSize;
// Marks a colour that is not set, which differs from black: Bgr(0, 0, 0) is 0, a real colour.
constexpr std::int32_t kNone = qx::runtime::kNoColour;

// Colours as the layout table gives them, red, green and blue, stored blue-green-red.
constexpr std::int32_t Bgr(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Each part must be within 0 to 255, or it would spill into its neighbour. Red ends up in the
  // lowest byte: Bgr(175, 200, 226) puts 0xE2, 0xC8 and 0xAF side by side as 0xE2C8AF.
  return blue << 16 | green << 8 | red;
}

TEST(TreeAppDefinition, WindowAttributes) {
  const auto& w = TreeAppDefinition();
  EXPECT_EQ(w.name, "Qxdrm$qxdrm001");
  EXPECT_EQ(w.label, "P1$WINDOW");
  // No position is given at all, which is not the same as a position of 0.
  EXPECT_EQ(w.x, std::nullopt);
  EXPECT_EQ(w.y, std::nullopt);
  EXPECT_EQ(w.width, 217);
  EXPECT_EQ(w.height, 374);
  EXPECT_EQ(w.title, "");
  EXPECT_EQ(w.font.face, "MS Sans Serif");
  EXPECT_EQ(w.font.points, 8);
  EXPECT_EQ(w.font.weight, 400);
  EXPECT_EQ(w.font.colour, kNone);
  EXPECT_EQ(w.background, Bgr(175, 200, 226));
  // The same colour as a plain number, so that a mistake in Bgr cannot hide one in the definition.
  EXPECT_EQ(w.background, 0xE2C8AF);
  EXPECT_EQ(w.icon, "");
  EXPECT_TRUE(w.resizable);
}

// The layout table, control by control, with every attribute the definition carries.
struct ExpectedControl {
  std::int32_t number;
  std::string_view name;
  ControlKind kind;
  std::int32_t x, y, width, height;
  std::string_view text;
  // The number of the sheet or tab that holds the control, or 0 when the window itself does. Here
  // sheet 3 holds tab 4, and tab 4 holds controls 5 to 10.
  std::int32_t parent;
  // Empty when the control states no font of its own; only ?LIST1 has one.
  std::optional<Font> font;
  std::int32_t background;
  std::string_view list_format;
  // Set for the drop-down list alone, 35 rows; the other controls have 0.
  std::int32_t drop_rows;
  std::string_view message;
  std::string_view tip;
  std::string_view picture;
  std::string_view icon;
  // These two are what a check box puts in its variable when on and when off, so only ?LOC:EXACT
  // fills them in.
  std::string_view true_value;
  std::string_view false_value;
};

// This and kWhite must stay above the table: objects in one file are initialised in the order they
// are defined, and the table copies both.
const Font kArialBold{"Arial", 8, 700, kNone};
const std::int32_t kWhite = Bgr(255, 255, 255);

// clang-format off
const ExpectedControl kTable[] = {
  // no  name          kind                    x    y    w    h    text                      parent font       background list format                              rows message        tip                   picture icon            on   off
  {1,  "?BUTTON1",   ControlKind::kButton,   3,   57,  209, 14,  "&Definidos por Usuario", 0, std::nullopt, kNone,  "",                                     0,  "",            "",                   "",     "",             "",  ""},
  {2,  "?LIST1",     ControlKind::kList,     3,   71,  209, 298, "",                       0, kArialBold,   kWhite, "88L(2)*ITQ'Nombre del Procedimiento'", 0,  "",            "",                   "",     "",             "",  ""},
  {3,  "?SHEET1",    ControlKind::kSheet,    2,   4,   210, 52,  "",                       0, std::nullopt, kNone,  "",                                     0,  "",            "",                   "",     "",             "",  ""},
  {4,  "?TAB1",      ControlKind::kTab,      0,   0,   kDefault, kDefault, "",             3, std::nullopt, kNone,  "",                                     0,  "",            "",                   "",     "",             "",  ""},
  {5,  "?LOC:EXACT", ControlKind::kCheck,    195, 19,  kDefault, kDefault, "",             4, std::nullopt, kNone,  "",                                     0,  "Exactamente", "Buscar Exactamente", "",     "",             "1", "0"},
  {6,  "?LOC:FIND",  ControlKind::kEntry,    7,   19,  13,  10,  "",                       4, std::nullopt, kWhite, "",                                     0,  "Buscar",      "Buscar",             "s255", "",             "",  ""},
  {7,  "?LIST2",     ControlKind::kDropList, 22,  19,  171, 10,  "",                       4, std::nullopt, kWhite, "400L(2)|M@s100@",                      35, "",            "",                   "",     "",             "",  ""},
  {8,  "?BUTTON7",   ControlKind::kButton,   79,  36,  57,  17,  "&Expandir Todo",         4, std::nullopt, kNone,  "",                                     0,  "",            "",                   "",     "expandir.ico", "",  ""},
  {9,  "?BUTTON4",   ControlKind::kButton,   148, 36,  57,  17,  "",                       4, std::nullopt, kNone,  "",                                     0,  "",            "",                   "",     "subir1.ico",   "",  ""},
  {10, "?BUTTON8",   ControlKind::kButton,   10,  36,  57,  17,  "Contraer Todo",          4, std::nullopt, kNone,  "",                                     0,  "",            "",                   "",     "contraer.ico", "",  ""},
};
// clang-format on

TEST(TreeAppDefinition, ControlsMatchTheLayoutTable) {
  const auto controls = TreeAppDefinition().controls;
  // Has to stop the test, since the loop runs over the definition's controls and would read past
  // the table if there were more of them.
  ASSERT_EQ(controls.size(), std::size(kTable));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& c = controls[i];
    const ExpectedControl& e = kTable[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.number, e.number);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.rect.x, e.x);
    EXPECT_EQ(c.rect.y, e.y);
    EXPECT_EQ(c.rect.width, e.width);
    EXPECT_EQ(c.rect.height, e.height);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.parent, e.parent);
    // Two empty fonts count as equal, and an empty one never equals a font that is set, so a font
    // added by mistake is caught as well.
    EXPECT_EQ(c.font, e.font);
    EXPECT_EQ(c.background, e.background);
    EXPECT_EQ(c.list_format, e.list_format);
    EXPECT_EQ(c.drop_rows, e.drop_rows);
    EXPECT_EQ(c.message, e.message);
    EXPECT_EQ(c.tip, e.tip);
    EXPECT_EQ(c.picture, e.picture);
    EXPECT_EQ(c.icon, e.icon);
    EXPECT_EQ(c.true_value, e.true_value);
    EXPECT_EQ(c.false_value, e.false_value);
  }
}

// Everything else addresses controls by number, so the numbering must be 1..n in order with
// unique names, every parent an earlier sheet or tab, and the named constants on the right
// controls.
TEST(TreeAppDefinition, NumberingNamesAndParentsHoldTogether) {
  const auto controls = TreeAppDefinition().controls;
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& c = controls[i];
    SCOPED_TRACE(c.name);
    // The index is always the number less one, and the lookups below rely on it to reach a control
    // straight from its number.
    EXPECT_EQ(c.number, static_cast<std::int32_t>(i + 1));
    // The insertion reports false when the name is already in the set.
    EXPECT_TRUE(names.insert(c.name).second) << "duplicate name";
    // Zero means that no control holds this one, so there is no parent to look up.
    if (c.parent != 0) {
      ASSERT_GE(c.parent, 1);
      // Together with the lower bound this keeps the index below valid, and it also rules out a
      // control that holds itself or a cycle of parents. For ?TAB1, parent 3 is below its number 4
      // and leads to controls[2], the sheet.
      ASSERT_LT(c.parent, c.number) << "a parent comes before what it holds";
      const ControlKind holder = controls[static_cast<std::size_t>(c.parent - 1)].kind;
      EXPECT_TRUE(holder == ControlKind::kSheet || holder == ControlKind::kTab);
    }
  }
  EXPECT_EQ(static_cast<std::int32_t>(controls.size()), kControlCount);

  // The digit in a button's name is not its number: ?BUTTON4 is control 9 and ?BUTTON8 is control
  // 10. Pairing each constant with a name catches constants that were swapped or not moved along
  // with their control.
  const struct {
    std::int32_t constant;
    std::string_view name;
  } constants[] = {
      {kButton1, "?BUTTON1"}, {kList1, "?LIST1"},   {kSheet1, "?SHEET1"},  {kTab1, "?TAB1"},
      {kExact, "?LOC:EXACT"}, {kFind, "?LOC:FIND"}, {kList2, "?LIST2"},    {kButton7, "?BUTTON7"},
      {kButton4, "?BUTTON4"}, {kButton8, "?BUTTON8"},
  };
  for (const auto& k : constants) {
    // Both bounds stop the test before the constant is used as an index.
    ASSERT_GE(k.constant, 1);
    ASSERT_LE(k.constant, kControlCount);
    EXPECT_EQ(controls[static_cast<std::size_t>(k.constant - 1)].name, k.name);
  }
}

}  // namespace
