// The window's view of the call's data: the quick reads a snapshot takes (rows written over
// rows a thread kept, a variable compared or copied without a string made) answer as the
// plain reads do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "qxdrm/menu/menu_list.h"
#include "qxdrm/window/bindings.h"

namespace {

using qx::runtime::RowSnapshot;
using qxdrm::window::FlagField;
using qxdrm::window::MenuRows;
using qxdrm::window::TextField;

// The expected answers come from Value() itself, so the test sets no rule of its own about blanks
// or cutting, only that Holds and ValueInto agree with it.
TEST(Bindings, TextFieldHoldsAndCopiesAsItsValue) {
  // The last content has ten characters for a text of eight, and the last two values stand at that
  // length and one past it. "AB" and "AB " differ only in a trailing blank.
  const char* const contents[] = {"", "AB", " AB", "A B", "ABCDEFGH", "ABCDEFGHIJ"};
  const char* const values[] = {"", "A", "AB", "AB ", " AB", "A B", "ABCDEFGH", "ABCDEFGHI"};
  for (const char* content : contents) {
    qx::Text<8> text(content);
    const TextField<8> field(text);
    for (const char* value : values) {
      EXPECT_EQ(field.Holds(value), field.Value() == value) << content << '|' << value;
    }
    // Starts filled, so a ValueInto that appended, or that did nothing for an empty value, would
    // fail.
    std::string out = "left from before";
    field.ValueInto(out);
    EXPECT_EQ(out, field.Value()) << content;
  }
}

TEST(Bindings, FlagFieldHoldsAndCopiesAsItsValue) {
  // 2 is neither of the usual flag values; Holds and ValueInto must still follow whatever Value()
  // makes of it.
  for (const std::uint8_t flag : {0, 1, 2}) {
    std::uint8_t variable = flag;
    const FlagField field(variable);
    // "10" catches a comparison that stops after the first character, and "" one that never looks
    // at the length.
    for (const std::string_view value : {"", "0", "1", "10"}) {
      EXPECT_EQ(field.Holds(value), field.Value() == value) << int{flag} << '|' << value;
    }
    std::string out = "left from before";
    field.ValueInto(out);
    EXPECT_EQ(out, field.Value()) << int{flag};
  }
}

// Row() builds each row afresh and serves as the model; FillRows must reach the same result over
// rows that already hold something else.
TEST(Bindings, RowsFilledOverOtherRowsAreTheRows) {
  qxdrm::menu::MenuList list;
  const struct {
    const char* texto;
    std::int32_t level;
  } entries[] = {{"Facturacion", -1}, {"Clientes", 2}, {"Transacciones de facturacion", 3}};
  // Counts on across the entries, so no number repeats: the first gets 1 to 5, the second 6 to 10,
  // the third 11 to 15. A swapped field or a neighbour's row therefore shows.
  std::int32_t colour = 1;
  for (const auto& e : entries) {
    // Every field compared below is set again for each entry, so nothing depends on what Add()
    // leaves in Current().
    list.Current().TEXTO = e.texto;
    list.Current().LEVEL = e.level;
    list.Current().NORMALFG = colour++;
    list.Current().NORMALBG = colour++;
    list.Current().SELECTEDFG = colour++;
    list.Current().SELECTEDBG = colour++;
    list.Current().ICONO = colour++;
    list.Add();
  }
  const MenuRows rows(list);
  // Rows a thread kept: one the same, one shorter, one longer, and one past the list.
  std::vector<RowSnapshot> kept(4);
  kept[0].text = "Facturacion";
  kept[1].text = "Cli";
  kept[2].text = "A text longer than any row of this list has";
  kept[3].text = "Past the end";
  kept[3].level = 5;
  rows.FillRows(kept);
  // Rows count from 1 and kept from 0. Row 4 lies past the three entries, so the old text and
  // level 5 in kept[3] must give way to what Row(4) answers.
  for (std::int32_t row = 1; row <= 4; ++row) {
    const RowSnapshot expected = rows.Row(row);
    const RowSnapshot& got = kept[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(got.text, expected.text) << row;
    EXPECT_EQ(got.normal_fg, expected.normal_fg) << row;
    EXPECT_EQ(got.normal_bg, expected.normal_bg) << row;
    EXPECT_EQ(got.selected_fg, expected.selected_fg) << row;
    EXPECT_EQ(got.selected_bg, expected.selected_bg) << row;
    EXPECT_EQ(got.icon, expected.icon) << row;
    EXPECT_EQ(got.level, expected.level) << row;
  }
  // Checked against a literal as well, since FillRows and Row() could be wrong alike. The longer
  // text kept before must leave no tail.
  EXPECT_EQ(kept[2].text, "Transacciones de facturacion");
}

// A reader of the records gets each of QPRC's twelve fields under its name, as the entry
// holds it; a row past the list has none.
TEST(Bindings, RowsGiveTheRecordsFieldsByName) {
  qxdrm::menu::MenuList list;
  qxdrm::menu::MenuEntry& e = list.Current();
  e.TEXTO = "Liquidación";
  e.NORMALFG = 1;
  e.NORMALBG = -1;
  e.SELECTEDFG = 16777215;
  e.SELECTEDBG = 3123963;
  e.ICONO = 7;
  e.LEVEL = -3;
  e.BOTON = 4;
  e.ORDEN = "007";
  e.PROCEDIMIENTO = "PUDR:LIQCNV";
  e.PROCESO = "RVDR";
  e.MODULO = "Facturacion";
  list.Add();
  const MenuRows rows(list);
  // Names are compared by position, so the order here is part of what is checked. The values keep
  // a minus sign, as in "-3", and leading zeros, as in "007".
  const std::pair<std::string_view, std::string> expected[] = {
      {"QPRC:TEXTO", "Liquidación"}, {"QPRC:NORMALFG", "1"},     {"QPRC:NORMALBG", "-1"},
      {"QPRC:SELECTEDFG", "16777215"}, {"QPRC:SELECTEDBG", "3123963"}, {"QPRC:ICONO", "7"},
      {"QPRC:LEVEL", "-3"},           {"QPRC:BOTON", "4"},       {"QPRC:ORDEN", "007"},
      {"QPRC:PROCEDIMIENTO", "PUDR:LIQCNV"}, {"QPRC:PROCESO", "RVDR"},
      {"QPRC:MODULO", "Facturacion"}};
  const std::span<const std::string_view> names = rows.FieldNames();
  // The old element must go: twelve fields are expected, not thirteen.
  std::vector<std::string> fields = {"left from before"};
  rows.FillFields(1, fields);
  // Both sizes are asserted, not just expected, because the loop indexes names and fields up to
  // this count and would read past a shorter one.
  ASSERT_EQ(names.size(), std::size(expected));
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(names[i], expected[i].first) << i;
    // Trailing blanks are dropped before comparing, so a field that comes padded still passes.
    EXPECT_EQ(qx::TrimRight(fields[i]), expected[i].second) << expected[i].first;
  }
  // The list has one entry, and fields still holds the twelve of row 1, so this shows they are
  // cleared rather than left standing.
  rows.FillFields(2, fields);
  EXPECT_TRUE(fields.empty());
}

}  // namespace
