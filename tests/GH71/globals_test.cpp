// The host's shared globals: what is written is read back, texts are cut at their width, and
// threads writing at once never leave a half-made context.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "gh71/globals.h"
#include "qx/literal.h"
#include "qx/runtime/journal.h"

namespace gh71 {
namespace {

using qx::operator""_w1252;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The kept texts show the widths: twelve for APLICACION, so "FACTURACION-LARGA" keeps its hyphen,
// four for GRUPO and one for PASO.
TEST(KpzGlobals, WhatIsWrittenIsReadBackCutAtEachWidth) {
  EditKpz([](KpzContext& kpz) {
    kpz.USUARIO = "una usuaria con un nombre largo";
    kpz.APLICACION = "FACTURACION-LARGA";
    kpz.GRUPO = "ADMINS";
    kpz.PROCESO = "Qx1dr:BrwCNV";
    kpz.OCULTAARBOL = "1 y más"_w1252;
    kpz.PASO = "SN";
    kpz.CNFOPCION = "Versión 7.1"_w1252;
    kpz.A_ADI = 1, kpz.A_MOD = 0, kpz.A_BOR = 255, kpz.A_VERONLY = 3;
  });
  const KpzContext kpz = ReadKpz();
  EXPECT_EQ(kpz.USUARIO, "una usuaria con un nombre largo");
  EXPECT_EQ(kpz.APLICACION.View(), "FACTURACION-");
  EXPECT_EQ(kpz.GRUPO.View(), "ADMI");
  EXPECT_EQ(kpz.PROCESO, "Qx1dr:BrwCNV");
  EXPECT_EQ(kpz.OCULTAARBOL, "1 y más"_w1252);
  EXPECT_EQ(kpz.PASO.View(), "S");
  EXPECT_EQ(kpz.CNFOPCION, "Versión 7.1"_w1252);
  // 255 must come back unsigned: 1 + 0 + 255 + 3 is 259, where a signed byte would read -1 and
  // give 3.
  EXPECT_EQ(kpz.A_ADI + kpz.A_MOD + kpz.A_BOR + kpz.A_VERONLY, 259);
}

TEST(KpzGlobals, SetProcesoChangesOnlyProcesoAndIsJournalled) {
  EditKpz([](KpzContext& kpz) {
    kpz.USUARIO = "ana";
    kpz.PROCESO = "antes";
  });
  // Recording starts after the setup edit, and both reads come before the lines are taken, so the
  // exact match also shows that reading KPZ adds no line.
  qx::journal::Recorder journal;
  SetKpzProceso("Qxdrm:TreeApp");
  SetKpzProceso("Un procedimiento de más de 25 caracteres"_w1252);
  // The cut falls at 25 bytes of Windows-1252, where "á" is one byte; the journal shows the same
  // text in UTF-8.
  EXPECT_EQ(ReadKpz().PROCESO.View(), "Un procedimiento de más d"_w1252);
  EXPECT_EQ(ReadKpz().USUARIO, "ana");
  EXPECT_THAT(journal.Lines(), ElementsAre("KPZ:PROCESO set Qxdrm:TreeApp",
                                           "KPZ:PROCESO set Un procedimiento de más d"));
}

TEST(GloGlobals, ModuloIsCutAtItsRoomOfEight) {
  struct Case {
    std::string value;
    std::string kept;
  };
  // The last value is given its length of 5 so that the zero inside it reaches the setter. Eight
  // characters are kept whole and still end in a zero, so the terminator needs room beyond them.
  const Case cases[] = {
      {"RVDR", "RVDR"}, {"", ""}, {"ABCDEFGH", "ABCDEFGH"}, {"ABCDEFGHIJ", "ABCDEFGH"},
      {std::string("RV\0DR", 5), "RV"},
  };
  for (const Case& c : cases) {
    SetGloModulo(c.value);
    EXPECT_EQ(ReadGlo().MODULO.View(), c.kept) << c.value;
    EXPECT_EQ(std::string(ReadGlo().MODULO.CStr()), c.kept) << "zero-terminated";
  }
}

TEST(GloGlobals, ZeroTerminatedTextsEndAtTheirFirstZero) {
  EditGlo([](GloContext& glo) {
    glo.BOTON = "S  S";
    // The length 9 counts three letters, the zero and five letters; without it the string would
    // already end at "ana" before the edit.
    glo.USUARIO = std::string("ana\0resto", 9);
    glo.PASSWORD = "";
    glo.GRUPO = std::string("\0", 1);
    glo.COMPANIA = "Compañía"_w1252;
  });
  const GloContext glo = ReadGlo();
  EXPECT_EQ(glo.BOTON, "S  S");
  EXPECT_EQ(glo.USUARIO, "ana");
  EXPECT_EQ(glo.PASSWORD, "");
  EXPECT_EQ(glo.GRUPO, "");
  EXPECT_EQ(glo.COMPANIA, "Compañía"_w1252);
}

TEST(GloGlobals, ThePasswordNeverReachesTheJournal) {
  qx::journal::Recorder journal;
  EditGlo([](GloContext& glo) {
    glo.USUARIO = "ana";
    glo.PASSWORD = "s3cr3t-clave";
  });
  SetGloModulo("RVDR");
  EXPECT_EQ(ReadGlo().PASSWORD, "s3cr3t-clave");
  for (const std::string& line : journal.Lines()) EXPECT_THAT(line, Not(HasSubstr("s3cr3t")));
}

// Little-endian, and at any byte: 317 is not aligned.
TEST(Qvaria, IntegersAreLittleEndianAtAnyOffset) {
  ASSERT_TRUE(WriteQvariaInt32(317, 0x01020304));
  EXPECT_EQ(gh71_glo_qvaria[317], 0x04);
  EXPECT_EQ(gh71_glo_qvaria[318], 0x03);
  EXPECT_EQ(gh71_glo_qvaria[319], 0x02);
  EXPECT_EQ(gh71_glo_qvaria[320], 0x01);
  EXPECT_EQ(ReadQvariaInt32(317), 0x01020304);
  // One byte further on, the read takes 03 02 01 and then byte 321, which must be zero for this to
  // hold.
  EXPECT_EQ(ReadQvariaInt32(318), 0x00010203);

  for (std::int32_t value : {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()}) {
    ASSERT_TRUE(WriteQvariaInt32(317, value));
    EXPECT_EQ(ReadQvariaInt32(317), value);
  }
  // The record is shared by the whole process, so these bytes go back to zero for the tests that
  // follow.
  ASSERT_TRUE(WriteQvariaInt32(317, 0));
}

TEST(Qvaria, AnIntegerThatWouldNotFitIsRefused) {
  ASSERT_GE(kQvariaSize, 1024u);
  struct Case {
    std::size_t offset;
    bool fits;
  };
  const Case cases[] = {
      {0, true},
      {kQvariaSize - 4, true},
      {kQvariaSize - 3, false},
      {kQvariaSize, false},
      {std::numeric_limits<std::size_t>::max() - 1, false},  // offset + 4 would wrap around
  };
  for (const Case& c : cases) {
    const unsigned char last = gh71_glo_qvaria[kQvariaSize - 1];
    // With a size of 1024, offset 1020 uses bytes 1020 to 1023 and fits, while 1021 would need
    // byte 1024. The largest offset plus 4 wraps to 2, so comparing that sum with the size would
    // let it through.
    EXPECT_EQ(WriteQvariaInt32(c.offset, 7), c.fits) << c.offset;
    EXPECT_EQ(ReadQvariaInt32(c.offset).has_value(), c.fits) << c.offset;
    if (c.fits) {
      WriteQvariaInt32(c.offset, 0);
    } else {
      EXPECT_EQ(gh71_glo_qvaria[kQvariaSize - 1], last) << c.offset;
    }
  }
}

// Two writers keep the user and the group in step; a reader never sees one without the other.
TEST(SharedGlobals, ConcurrentEditsAreSeenWholeOrNotAtAll) {
  constexpr int kRounds = 2000;
  auto writer = [](const char* user, const char* group) {
    return [user, group] {
      for (int i = 0; i < kRounds; ++i) {
        EditKpz([&](KpzContext& kpz) {
          kpz.USUARIO = user;
          kpz.GRUPO = group;
        });
        EditGlo([&](GloContext& glo) {
          glo.USUARIO = user;
          glo.GRUPO = group;
        });
        SetKpzProceso(user);
        WriteQvariaInt32(317, i);
      }
    };
  };
  // Both contexts need a matching pair before the reader starts: earlier tests can leave "ana"
  // beside another group, such as "ADMI", which the reader would report as a mixed pair.
  EditKpz([](KpzContext& kpz) { kpz.USUARIO = "ana", kpz.GRUPO = "A"; });
  EditGlo([](GloContext& glo) { glo.USUARIO = "ana", glo.GRUPO = "A"; });
  std::vector<std::thread> threads;
  threads.emplace_back(writer("ana", "A"));
  threads.emplace_back(writer("benito", "B"));
  threads.emplace_back([] {
    for (int i = 0; i < kRounds; ++i) {
      const KpzContext kpz = ReadKpz();
      // Both comparisons hold for ana's pair and neither for benito's, so a mixed pair fails. KPZ
      // and GLO are checked apart because a writer edits them in separate steps.
      EXPECT_EQ(kpz.GRUPO == "A", kpz.USUARIO == "ana") << kpz.USUARIO;
      const GloContext glo = ReadGlo();
      EXPECT_EQ(glo.GRUPO == "A", glo.USUARIO == "ana") << glo.USUARIO;
      const std::optional<std::int32_t> at_317 = ReadQvariaInt32(317);
      EXPECT_TRUE(at_317.has_value() && *at_317 >= 0 && *at_317 < kRounds);
    }
  });
  for (std::thread& t : threads) t.join();
  WriteQvariaInt32(317, 0);
}

}  // namespace
}  // namespace gh71
