/*
 * Checks that the launch tables lead to the right sibling procedures. Function pointers are turned
 * back into symbol names through the dynamic linker and compared with their upper-cased keys, the
 * table's keys are matched against the billing rows of the menu catalogue, and the undefined
 * symbols that nm lists for the built library must include the expected names.
 */
#include "qxdrm/launch/procedures.h"

#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "qx/cp1252.h"
#include "qxdrm/menu/catalogue_data.h"

namespace {

std::string ExportedName(const void* procedure) {
  // dladdr can succeed and still leave dli_sname null when no symbol matches the address, and
  // building a std::string from null is undefined. Either case becomes "(unknown)", which shows up
  // as an ordinary mismatch.
  Dl_info info{};
  if (dladdr(procedure, &info) == 0 || info.dli_sname == nullptr) return "(unknown)";
  return info.dli_sname;
}

// Each key must lead to the sibling procedure exported under that key, upper-cased.
TEST(Procedures, EachKeyStartsTheProcedureExportedUnderIt) {
  ASSERT_EQ(qxdrm::launch::ProcedureTable().size(), 27u);
  for (const qxdrm::launch::TableRow& row : qxdrm::launch::ProcedureTable()) {
    EXPECT_EQ(ExportedName(reinterpret_cast<const void*>(row.procedure)),
              qx::cp1252::Upper(row.key));
  }
  for (const qxdrm::launch::HelpBrowser& row : qxdrm::launch::HelpBrowsers()) {
    EXPECT_EQ(ExportedName(reinterpret_cast<const void*>(row.procedure)),
              qx::cp1252::Upper(row.key));
  }
  EXPECT_EQ(ExportedName(reinterpret_cast<const void*>(qxdrm::launch::BatchBrowser())),
            "QXHNT:BRWBAT");
}

TEST(Procedures, TheTableHoldsExactlyTheBillingEntriesThatNameAProcedure) {
  // Multisets also compare how often a key occurs, so a key used by two catalogue rows must stand
  // twice in the table.
  std::multiset<std::string> catalogue_keys;
  for (const qxdrm::menu::CatalogueRow& row : qxdrm::menu::kFacturacion) {
    if (row.key.front() != '?' && row.key != "Facturacion") {
      catalogue_keys.insert(qx::cp1252::Upper(row.key));
    }
  }
  std::multiset<std::string> table_keys;
  for (const qxdrm::launch::TableRow& row : qxdrm::launch::ProcedureTable()) {
    table_keys.insert(qx::cp1252::Upper(row.key));
  }
  EXPECT_EQ(table_keys, catalogue_keys);
}

// The module reaches the siblings' procedures through the dynamic linker, by name.
TEST(Procedures, TheModuleImportsEveryProcedureByItsExportedName) {
  const std::string command = std::string("nm -D --undefined-only '") + QXDRM_LIBRARY + "'";
  FILE* nm = popen(command.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> imported;
  char line[512];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::istringstream words(line);
    std::string kind, name;
    // An undefined symbol has no address, so nm prints the kind letter first, as in "U QXRB:KILL",
    // and the name is the second word.
    words >> kind >> name;
    imported.insert(name);
  }
  ASSERT_EQ(pclose(nm), 0);
  for (const qxdrm::launch::TableRow& row : qxdrm::launch::ProcedureTable()) {
    EXPECT_TRUE(imported.count(qx::cp1252::Upper(row.key))) << row.key;
  }
  for (const char* name : {"DYV:BRWTHY", "DYV:TREEAYUDA", "QXHNT:BRWBAT", "GH71:INIT",
                           "QXRB:KILL", "THR$GetInstance", "__sysinit"}) {
    EXPECT_TRUE(imported.count(name)) << name;
  }
}

}  // namespace
