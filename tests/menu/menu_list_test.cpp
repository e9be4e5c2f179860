#include "qxdrm/menu/menu_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace menu = qxdrm::menu;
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

// The list keeps only what each text uses; a get must still give back every field whole, at
// every width up to the full one, and however many texts the list has had to keep.
TEST(MenuList, EveryFieldComesBackWholeFromAGet) {
  MenuList list;
  constexpr int kEntries = 60;  // 60 full keys are many times what one block of the store holds
  const auto field = [](char c, int i, std::size_t width) {
    return std::string(static_cast<std::size_t>(i) % (width + 1), c);
  };
  for (int i = 0; i < kEntries; ++i) {
    menu::MenuEntry& r = list.Current();
    r.TEXTO = field('t', i * 7, 100);
    r.PROCEDIMIENTO = i % 2 == 0 ? std::string(255, static_cast<char>('A' + i % 26))
                                 : field('K', i * 13, 255);
    r.PROCESO = field('p', i, 30);
    r.MODULO = field('m', i + 3, 30);
    r.LEVEL = i;
    r.ORDEN = std::to_string(i);
    list.Add();
  }
  for (int i = kEntries - 1; i >= 0; --i) {
    ASSERT_TRUE(list.Get(i + 1));
    const menu::MenuEntry& r = list.Current();
    EXPECT_EQ(r.TEXTO.View(), qx::Text<100>(field('t', i * 7, 100)).View()) << i;
    EXPECT_EQ(r.PROCEDIMIENTO, i % 2 == 0 ? std::string(255, static_cast<char>('A' + i % 26))
                                          : field('K', i * 13, 255))
        << i;
    EXPECT_EQ(r.PROCEDIMIENTO.View().size(), 255u);
    EXPECT_EQ(r.PROCESO, field('p', i, 30)) << i;
    EXPECT_EQ(r.MODULO, field('m', i + 3, 30)) << i;
    EXPECT_EQ(r.LEVEL, i);
    EXPECT_EQ(r.ORDEN, std::to_string(i).substr(0, 3));
  }
}

// Entries that carry the same group may share its bytes; a put that changes one entry's group
// must leave the others' as they were.
TEST(MenuList, PutChangesOnlyItsOwnEntry) {
  MenuList list;
  list.Current().MODULO = "Facturacion";
  list.Current().PROCESO = "RVDR";
  AddEntry(list, "uno", "A", 1);
  AddEntry(list, "dos", "B", 2);
  AddEntry(list, "tres", "C", 2);
  ASSERT_TRUE(list.Get(2));
  list.Current().MODULO = "Ayuda";
  list.Current().TEXTO = "dos, cambiado";
  ASSERT_TRUE(list.Put());
  const auto entries = list.Entries();
  EXPECT_EQ(entries[0].MODULO, "Facturacion");
  EXPECT_EQ(entries[1].MODULO, "Ayuda");
  EXPECT_EQ(entries[2].MODULO, "Facturacion");
  EXPECT_EQ(entries[1].TEXTO, "dos, cambiado");
  EXPECT_EQ(entries[1].PROCESO, "RVDR");
  ASSERT_TRUE(list.Get(3));
  EXPECT_EQ(list.Current().MODULO, "Facturacion");
}

// A list moved elsewhere (as the host's listing returns one) and a list freed and filled
// again read their own texts.
TEST(MenuList, KeepsItsTextsWhenMovedAndWhenRefilled) {
  MenuList list;
  AddEntry(list, "uno", "A", 1);
  list.Free();
  AddEntry(list, "otro", "PUDR:LIQCNV", 1);
  AddEntry(list, std::string(100, 'z'), std::string(255, 'K'), 2);
  MenuList moved = std::move(list);
  ASSERT_EQ(moved.Count(), 2);
  EXPECT_EQ(moved.Entries()[0].TEXTO, "otro");
  EXPECT_EQ(moved.Entries()[0].PROCEDIMIENTO, "PUDR:LIQCNV");
  EXPECT_EQ(moved.Entries()[1].TEXTO.View(), std::string(100, 'z'));
  moved.Current().PROCEDIMIENTO = std::string(255, 'K');
  ASSERT_TRUE(moved.GetByKey());
  EXPECT_EQ(moved.Position(), 2);

  // The list moved from is empty, and filled again keeps texts of its own.
  ASSERT_EQ(list.Count(), 0);
  AddEntry(list, "de nuevo", "QXDR:WNDNVNV", 1);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Entries()[0].TEXTO, "de nuevo");
  EXPECT_EQ(moved.Entries()[0].TEXTO, "otro");
}

}  // namespace
