// The window's view of the call's data: the quick reads a snapshot takes (rows written over
// rows a thread kept) answer as the plain reads do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qxdrm/menu/menu_list.h"
#include "qxdrm/window/bindings.h"

namespace {

using qx::runtime::RowSnapshot;
using qxdrm::window::MenuRows;

TEST(Bindings, RowsFilledOverOtherRowsAreTheRows) {
  qxdrm::menu::MenuList list;
  const struct {
    const char* texto;
    std::int32_t level;
  } entries[] = {{"Facturacion", -1}, {"Clientes", 2}, {"Transacciones de facturacion", 3}};
  std::int32_t colour = 1;
  for (const auto& e : entries) {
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
  EXPECT_EQ(kept[2].text, "Transacciones de facturacion");
}

}  // namespace
