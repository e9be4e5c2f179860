#include "qxdrm/menu/menu_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qxdrm::menu::MenuList;

void AddEntry(MenuList& list, std::string_view texto, std::string_view key, int level) {
  list.Current().TEXTO = texto;
  list.Current().PROCEDIMIENTO = key;
  list.Current().LEVEL = level;
  list.Add();
}

TEST(MenuList, KeepsTheOrderOfAdditionAndTheCurrentPosition) {
  MenuList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Position(), 0);
  AddEntry(list, "uno", "A", 1);
  AddEntry(list, "dos", "B", 2);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Position(), 2);
  ASSERT_TRUE(list.Get(1));
  EXPECT_EQ(list.Current().TEXTO, "uno");
  EXPECT_EQ(list.Position(), 1);
  EXPECT_EQ(list.Entries()[1].TEXTO, "dos");
}

TEST(MenuList, GetOutsideTheListFindsNoEntry) {
  MenuList list;
  AddEntry(list, "uno", "A", 1);
  AddEntry(list, "dos", "B", 2);
  for (int position : {0, -1, 3}) {
    EXPECT_FALSE(list.Get(position)) << position;
    EXPECT_EQ(list.Position(), 2) << position;
  }
}

TEST(MenuList, PutWritesOverTheCurrentPosition) {
  MenuList list;
  AddEntry(list, "uno", "A", 1);
  AddEntry(list, "dos", "B", 2);
  ASSERT_TRUE(list.Get(1));
  list.Current().LEVEL = -1;
  EXPECT_TRUE(list.Put());
  EXPECT_EQ(list.Entries()[0].LEVEL, -1);
  EXPECT_EQ(list.Entries()[1].LEVEL, 2);
}

TEST(MenuList, GetByKeyFindsTheFirstMatchIgnoringTrailingSpaces) {
  MenuList list;
  AddEntry(list, "Administracion", "RVJEL", 1);
  AddEntry(list, "Modulo de Administracion", "RVJEL", 2);
  AddEntry(list, "Liquidacion", "PUDR:LIQCNV", 3);

  list.Current().PROCEDIMIENTO = "RVJEL";
  ASSERT_TRUE(list.GetByKey());
  EXPECT_EQ(list.Position(), 1);
  EXPECT_EQ(list.Current().LEVEL, 1);

  list.Current().PROCEDIMIENTO = "PUDR:LIQCNV" + std::string(255 - 11, ' ');
  ASSERT_TRUE(list.GetByKey());
  EXPECT_EQ(list.Position(), 3);

  list.Current().PROCEDIMIENTO = "pudr:liqcnv";  // case as stored
  EXPECT_FALSE(list.GetByKey());
}

TEST(MenuList, FreeEmptiesTheListButKeepsTheCurrentRecord) {
  MenuList list;
  AddEntry(list, "uno", "A", 1);
  AddEntry(list, "dos", "B", 2);
  list.Free();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Current().TEXTO, "dos");
  EXPECT_EQ(list.Current().LEVEL, 2);
  EXPECT_FALSE(list.Put()) << "nothing left to write over";
}

TEST(MenuList, FieldsNotAssignedKeepThePreviousEntrysValues) {
  MenuList list;
  list.Current().MODULO = "Facturacion";
  AddEntry(list, "uno", "A", 1);
  AddEntry(list, "dos", "B", 2);  // MODULO not assigned
  EXPECT_EQ(list.Entries()[1].MODULO, "Facturacion");
}

TEST(MenuList, TextsAreCutAtTheirWidth) {
  MenuList list;
  AddEntry(list, std::string(101, 'x'), "A", 1);
  EXPECT_EQ(list.Entries()[0].TEXTO.View(), std::string(100, 'x'));
}

}  // namespace
