#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"

namespace {

using namespace qxdrm::standins;
using ::testing::ElementsAre;

TEST(SecurityStandin, AnswersKeyByKeyAndRecordsEveryQuestionInOrder) {
  SecurityStandin security;
  // With refusal as the default, the true answer below can come only from Allow, and the false one
  // for "RVJEL" from this line.
  security.AllowByDefault(false);
  security.Allow("Qxdrm:TreeApp", true);
  security.SetLEERSPR("Qxdrm:TreeApp", "1");
  // The answer is set by control alone, though the question also carries a module, a program and a
  // group. A control with no answer set gets an empty string.
  security.SetLEERSCC("?Button8", "1d");

  EXPECT_TRUE(security.O_VERIFI("ana", "FAC", "QXDRM:TREEAPP   "));  // upper-cased, trimmed
  EXPECT_FALSE(security.O_VERIFI("ana", "FAC", "RVJEL"));
  EXPECT_EQ(security.LEERSPR("FAC", "Qxdrm:TreeApp"), "1");
  EXPECT_EQ(security.LEERSCC("FAC", "Qxdrm:TreeApp", "?Button8", "G1"), "1d");
  EXPECT_EQ(security.LEERSCC("FAC", "Qxdrm:TreeApp", "?Button1", "G1"), "");
  qxdrm::host::ControlsList controls(2);
  controls[0].NOMBRECONTROL = "?Button1";
  controls[1].NOMBRECONTROL = "?loc:find";
  qxdrm::host::FieldsList fields;
  security.KPZ045(controls, fields);

  // Matching ignores case and trailing spaces, but the record keeps the text exactly as asked.
  // KPZ045 is recorded as its control names followed by the number of fields.
  EXPECT_THAT(security.Questions(),
              ElementsAre(Question{"O_VERIFI", {"ana", "FAC", "QXDRM:TREEAPP   "}},
                          Question{"O_VERIFI", {"ana", "FAC", "RVJEL"}},
                          Question{"LEERSPR", {"FAC", "Qxdrm:TreeApp"}},
                          Question{"LEERSCC", {"FAC", "Qxdrm:TreeApp", "?Button8", "G1"}},
                          Question{"LEERSCC", {"FAC", "Qxdrm:TreeApp", "?Button1", "G1"}},
                          Question{"KPZ045", {"?Button1", "?loc:find", "fields=0"}}));
}

TEST(GlobalsStandin, ModuloIsCutAtItsRoomOfEight) {
  GloGlobalsStandin glo;
  glo.SetMODULO("RVDR");
  EXPECT_EQ(glo.MODULO(), "RVDR");
  // Eleven letters go in and the last three, "ION", are lost without an error.
  glo.SetMODULO("FACTURACION");
  EXPECT_EQ(glo.MODULO(), "FACTURAC");
}

// Menus on several threads write the shared globals at once; the stand-in must stay whole
// (ThreadSanitizer watches this test).
TEST(GlobalsStandin, SeveralThreadsWriteAndReadAtOnce) {
  KpzGlobalsStandin kpz;
  GloGlobalsStandin glo;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // All threads write the same two values, so each read has one right answer however the threads
    // interleave.
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        kpz.SetPROCESO("Qxdrm:TreeApp");
        glo.SetMODULO("RVDR");
        EXPECT_EQ(kpz.PROCESO(), "Qxdrm:TreeApp");
        EXPECT_EQ(glo.MODULO(), "RVDR");
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

TEST(SystemVariablesStandin, UnsetVariablesAnswerTheirDefault) {
  SystemVariablesStandin variables;
  EXPECT_EQ(variables.LEERVSV("X", std::nullopt, std::nullopt, std::nullopt, "7", std::nullopt,
                              std::nullopt),
            "7");
  variables.Set("X", "1");
  EXPECT_EQ(variables.LEERVSV("X", 0, "d", "t", "7", std::nullopt, std::nullopt), "1");
  // An argument not given is recorded as "-" and a given zero as "0", so the two stay distinct.
  // The reading answered by the default is recorded too.
  EXPECT_THAT(variables.Readings(),
              ElementsAre(ElementsAre("X", "-", "-", "-", "7", "-", "-"),
                          ElementsAre("X", "0", "d", "t", "7", "-", "-")));
}

}  // namespace
