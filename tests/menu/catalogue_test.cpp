#include "qxdrm/menu/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/cp1252.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"

namespace {

using namespace qxdrm;
using ::testing::ElementsAre;

enum class Answers { kAllowAll, kDenyAdministracion, kDenyAll };

struct Fixture {
  standins::SecurityStandin security;
  standins::KpzGlobalsStandin kpz;
  standins::GloGlobalsStandin glo;
  standins::SystemVariablesStandin variables;
  menu::MenuList list;
  qx::Text<1> verifica;

  // Sets every input but builds nothing, so a test can still deny a key or seed the list before it
  // calls Build.
  Fixture(std::string boton, Answers answers, char verifica_flag, std::string vsv) {
    kpz.Edit([](standins::KpzValues& v) {
      v.USUARIO = "ana";
      v.APLICACION = "FAC";
    });
    glo.Edit([&](standins::GloValues& v) { v.BOTON = std::move(boton); });
    if (answers == Answers::kDenyAll) security.AllowByDefault(false);
    if (answers == Answers::kDenyAdministracion) security.Allow("RVJEL", false);
    variables.Set(menu::kSuministrosVariable, std::move(vsv));
    verifica = std::string(1, verifica_flag);
  }

  void Build() {
    const host::Services services{security, kpz, glo, variables};
    menu::Catalogue(list, verifica, services).CargarMenu();
  }

  // Copies the keys in list order without their padding, so they compare equal to plain literals.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const menu::ListEntry& e : list.Entries()) keys.emplace_back(e.PROCEDIMIENTO.Trimmed());
    return keys;
  }
};

// The order matters: the same sequence is expected of the security questions, which are compared
// element by element.
const std::vector<std::string> kHelpKeys = {"AYUDASDELSISTEMA", "DYV:BRWTHY", "DYV:TREEAYUDA",
                                            "DYV:GENAYUDA"};

// Fifteen blanks put the character at position 16, counting from 1.
std::string Boton16(char c) { return std::string(15, ' ') + c; }

TEST(Catalogue, EntryCountAndQuestionsFollowFlagsAndAnswers) {
  struct Case {
    char boton16;
    Answers answers;
    char verifica;
    const char* vsv;
    int count;
    std::vector<std::string> questions;  // O_VERIFI keys, in order
  };
  const std::vector<std::string> admin_once = {"RVJEL"};
  // One question decides on the administration group. When it is granted and verifica is '1', two
  // more follow, as many as the group has entries; a refusal ends the asking after the first.
  const std::vector<std::string> admin_thrice = {"RVJEL", "RVJEL", "RVJEL"};
  auto then_help = [](std::vector<std::string> v) {
    v.insert(v.end(), kHelpKeys.begin(), kHelpKeys.end());
    return v;
  };
  // The full 39 entries are 2 of administration, 32 fixed billing ones, 1 that needs the variable
  // at "1", and 4 of help. Denying all with verifica '1' drops administration and help, 39 - 2 - 4
  // = 33; with a blank flag help is not asked about and stays, giving 37. An 'S' or 's' at
  // position 16 removes administration without a question.
  const Case cases[] = {
      {' ', Answers::kAllowAll, '1', "1", 39, then_help(admin_thrice)},
      {' ', Answers::kAllowAll, '1', "0", 38, then_help(admin_thrice)},
      {' ', Answers::kAllowAll, ' ', "1", 39, admin_once},
      {' ', Answers::kAllowAll, '0', "0", 38, admin_once},
      {'S', Answers::kAllowAll, '1', "1", 37, kHelpKeys},
      {'s', Answers::kAllowAll, '1', "0", 36, kHelpKeys},
      {'S', Answers::kAllowAll, ' ', "1", 37, {}},
      {' ', Answers::kDenyAdministracion, '1', "1", 37, then_help(admin_once)},
      {' ', Answers::kDenyAdministracion, ' ', "0", 36, admin_once},
      {'s', Answers::kDenyAdministracion, '1', "1", 37, kHelpKeys},
      {' ', Answers::kDenyAll, '1', "1", 33, then_help(admin_once)},
      {' ', Answers::kDenyAll, '1', "0", 32, then_help(admin_once)},
      {' ', Answers::kDenyAll, ' ', "1", 37, admin_once},
      {'S', Answers::kDenyAll, '1', "0", 32, kHelpKeys},
      {'S', Answers::kDenyAll, ' ', "0", 36, {}},
  };
  for (const Case& c : cases) {
    Fixture f(Boton16(c.boton16), c.answers, c.verifica, c.vsv);
    f.Build();
    // The chain starts from a std::string so that adding a char appends it; on a bare literal it
    // would move the pointer instead.
    const std::string what = std::string("boton16='") + c.boton16 + "' answers=" +
                             std::to_string(static_cast<int>(c.answers)) + " verifica='" +
                             c.verifica + "' vsv=" + c.vsv;
    EXPECT_EQ(f.list.Count(), c.count) << what;
    EXPECT_EQ(f.security.VerifiedKeys(), c.questions) << what;
    // ORDEN is the position counted from 1 and padded to three digits, so entry index 6 must carry
    // "007".
    for (int p = 1; p <= f.list.Count(); ++p) {
      char orden[12];
      std::snprintf(orden, sizeof orden, "%03d", p);
      EXPECT_EQ(f.list.Entries()[p - 1].ORDEN, orden) << what;
    }
  }
}

TEST(Catalogue, QuestionsNameTheUserAndTheApplication) {
  Fixture f("", Answers::kAllowAll, '1', "0");
  f.Build();
  const auto questions = f.security.Questions();
  // Without this check an empty list of questions would let the loop below pass having tested
  // nothing.
  ASSERT_FALSE(questions.empty());
  for (const standins::Question& q : questions) {
    ASSERT_EQ(q.operation, "O_VERIFI");
    ASSERT_EQ(q.arguments.size(), 3u);
    EXPECT_EQ(q.arguments[0], "ana");
    EXPECT_TRUE(qx::SameTrimmed(q.arguments[1], "FAC")) << q.arguments[1];
  }
}

// Facturacion is third in the full list; with the two administration entries gone it must be
// numbered 001, so numbering follows the entries actually built.
TEST(Catalogue, WithoutAdministrationTheListStartsAtFacturacion) {
  Fixture f(Boton16('S'), Answers::kAllowAll, '1', "1");
  f.Build();
  ASSERT_GT(f.list.Count(), 0);
  const menu::ListEntry& first = f.list.Entries()[0];
  EXPECT_EQ(first.TEXTO, "Facturacion");
  EXPECT_EQ(first.ORDEN, "001");
  EXPECT_EQ(first.LEVEL, -1);
}

TEST(Catalogue, FullListPlacesItsLandmarks) {
  Fixture f(Boton16(' '), Answers::kAllowAll, '1', "1");
  f.Build();
  ASSERT_EQ(f.list.Count(), 39);
  const auto entries = f.list.Entries();
  EXPECT_EQ(entries[0].TEXTO, "Administracion");
  EXPECT_EQ(entries[0].ORDEN, "001");
  EXPECT_EQ(entries[2].TEXTO, "Facturacion");
  EXPECT_EQ(entries[2].ORDEN, "003");
  EXPECT_EQ(entries[38].TEXTO, "Generar Ayuda sobre...");
  EXPECT_EQ(entries[38].ORDEN, "039");
}

TEST(Catalogue, EveryEntryEndsWithTheSameColoursNoIconAndNoGate) {
  Fixture f(Boton16(' '), Answers::kAllowAll, '1', "1");
  f.Build();
  for (const menu::ListEntry& e : f.list.Entries()) {
    SCOPED_TRACE(std::string(e.TEXTO.Trimmed()));
    EXPECT_EQ(e.NORMALFG, 0);
    EXPECT_EQ(e.NORMALBG, -1);
    EXPECT_EQ(e.SELECTEDFG, 16777215);
    EXPECT_EQ(e.SELECTEDBG, 3123963);
    EXPECT_EQ(e.ICONO, 0);
    EXPECT_EQ(e.BOTON, 0);
    // Comparing the key with its own upper-case form shows that it is stored in upper case.
    EXPECT_EQ(e.PROCEDIMIENTO.Trimmed(), qx::cp1252::Upper(e.PROCEDIMIENTO.Trimmed()));
    // The sign of a level marks a collapsed branch and its magnitude the depth, so zero would be
    // no depth at all.
    EXPECT_NE(e.LEVEL, 0);
  }
  EXPECT_EQ(f.list.Entries()[2].LEVEL, -1) << "Facturacion keeps its collapsed mark";
}

// The list is expected empty, but an entry already in it is numbered with the built ones and
// gets a depth and the colours; only the built ones take the current record's icon and gate.
TEST(Catalogue, AnEntryAlreadyInTheListIsNumberedWithTheBuiltOnes) {
  Fixture f(Boton16(' '), Answers::kAllowAll, '1', "1");
  f.list.Current().ICONO = 5;
  f.list.Add();
  f.list.Current().ICONO = 7;
  f.list.Current().BOTON = 3;
  f.Build();
  ASSERT_EQ(f.list.Count(), 40);
  struct Case { std::size_t index; const char* orden; std::int32_t level, icono, boton; };
  const Case cases[] = {{0, "001", 2, 5, 0}, {1, "002", 1, 7, 3}, {39, "040", 3, 7, 3}};
  for (const Case& c : cases) {
    const menu::ListEntry& e = f.list.Entries()[c.index];
    SCOPED_TRACE(c.index);
    EXPECT_EQ(e.ORDEN, c.orden);
    EXPECT_EQ(e.LEVEL, c.level);
    EXPECT_EQ(e.ICONO, c.icono);
    EXPECT_EQ(e.BOTON, c.boton);
    EXPECT_EQ(e.SELECTEDBG, 3123963);
  }
}

TEST(Catalogue, DeniedHelpEntriesAreLeftOutOneByOne) {
  Fixture f(Boton16('S'), Answers::kAllowAll, '1', "0");
  // The key is denied in mixed case although the list holds it in upper case; the denial must
  // still reach its entry.
  f.security.Allow("Dyv:TreeAyuda", false);
  f.Build();
  const auto keys = f.Keys();
  EXPECT_THAT(std::vector<std::string>(keys.end() - 3, keys.end()),
              ElementsAre("AYUDASDELSISTEMA", "DYV:BRWTHY", "DYV:GENAYUDA"));
}

// With fewer than sixteen characters there is no 'S' to find, even in a text of fifteen of them,
// so administration is asked about and included: 2 + 32 + 4 = 38.
TEST(Catalogue, ShortBotonCountsAsBlankAtPositionSixteen) {
  for (const char* boton : {"", "S", "SSSSSSSSSSSSSSS"}) {
    Fixture f(boton, Answers::kAllowAll, ' ', "0");
    f.Build();
    EXPECT_EQ(f.list.Count(), 38) << '"' << boton << '"';
    EXPECT_THAT(f.security.VerifiedKeys(), ElementsAre("RVJEL")) << '"' << boton << '"';
  }
}

TEST(Catalogue, AsksForTheSystemVariableWithTheFixedArguments) {
  Fixture f(Boton16(' '), Answers::kAllowAll, ' ', "1");
  f.Build();
  // The nested matcher also requires that the variable is read exactly once per build.
  EXPECT_THAT(f.variables.Readings(),
              ElementsAre(ElementsAre("MCH:MNJ_Convenio", "0", "Manejo de Suministros por Convenio",
                                      "Numerica", "0", "-", "-")));
}

// Only a value equal to one adds the conditional entry. 4294967297 is 2^32 + 1 and would pass for
// 1 if it were cut to 32 bits; exponents and trailing letters do not count as numbers here.
TEST(Catalogue, SystemVariableReadsAsADecimalNumber) {
  struct Case {
    const char* value;
    int billing;
  };
  const Case cases[] = {
      {"1", 33}, {" 1", 33}, {"1 ", 33}, {"01", 33}, {"+1", 33}, {"1.0", 33},
      {"0", 32}, {"", 32}, {"   ", 32}, {"abc", 32}, {"2", 32}, {"-1", 32},
      {"1e0", 32}, {"1x", 32}, {"4294967297", 32}, {"99999999999999999999999", 32},
      {".", 32}, {"-", 32},
  };
  for (const Case& c : cases) {
    Fixture f(Boton16('S'), Answers::kAllowAll, ' ', c.value);
    f.Build();
    // Administration is off and the four help entries are always in, so subtracting 4 leaves the
    // billing entries.
    EXPECT_EQ(f.list.Count() - 4, c.billing) << '"' << c.value << '"';
  }
}

TEST(Catalogue, ConditionalEntrySitsAfterActualizarEmpv) {
  Fixture f(Boton16('S'), Answers::kAllowAll, ' ', "1");
  f.Build();
  const auto keys = f.Keys();
  ASSERT_GE(keys.size(), 10u);
  // Indexes count from 0 and administration is left out; in the full list these two entries stand
  // two places further down.
  EXPECT_EQ(keys[8], "QXDR:WINACTEMPV");
  EXPECT_EQ(keys[9], "QXDR:WINGENNVNV");
}

}  // namespace
