// QXRB answers a system variable from the variables set or loaded, and the caller's default
// for one never set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "journal_fixture.h"
#include "qx/siblings/qxrb.h"

namespace qx::siblings {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempFile;

// Sets system variables by call or from a file, asks for them through LEERVSV, and checks the
// answers, the journal lines and the messages of refused files. Identifiers match whatever their
// case and trailing blanks. Values go in and out of the calls in Windows-1252, while the files and
// the journal are in UTF-8. The variables are shared by the whole process, so the last test reads
// them on several threads while it changes them.
class Qxrb : public testing::SiblingTest {};

// As the menu asks for the variable that governs its conditional entry.
std::string AskConvenio() {
  // The option 0 is a value given, journalled as "option=0", unlike an argument left out, which
  // shows as "-". The last argument is the default.
  return LEERVSV("MCH:MNJ_Convenio", std::uint8_t{0}, "Manejo de Suministros por Convenio",
                 "Numerica", "0");
}

TEST_F(Qxrb, AVariableNeverSetAnswersTheDefault) {
  EXPECT_EQ(AskConvenio(), "0");
  // With no default given, a variable never set answers an empty text.
  EXPECT_EQ(LEERVSV("MCH:MNJ_Convenio"), "");
  EXPECT_EQ(LEERVSV("MCH:MNJ_Convenio", std::nullopt, std::nullopt, std::nullopt, "7"), "7");
}

TEST_F(Qxrb, AnswersAndJournalsTheValueSet) {
  qxrb::SetVariable("MCH:MNJ_Convenio", "1");
  qxrb::SetVariable("Descripci\xF3n", "s\xED");
  EXPECT_EQ(AskConvenio(), "1");
  EXPECT_EQ(LEERVSV("mch:mnj_convenio   "), "1");
  // Case is ignored for accented letters too: \xD3 is the capital of the \xF3 in the name that was
  // set.
  EXPECT_EQ(LEERVSV("DESCRIPCI\xD3N", std::nullopt, std::nullopt, std::nullopt, "x"), "s\xED");
  // The journal keeps the identifier's case as asked but drops its trailing blanks, and it records
  // the default even when a value was found.
  EXPECT_THAT(journal_.Lines(),
              ElementsAre("QXRB LEERVSV MCH:MNJ_Convenio -> 1 (option=0 descripcion=\"Manejo de "
                          "Suministros por Convenio\" tipo=\"Numerica\" defecto=\"0\" extra1=- "
                          "extra2=-)",
                          "QXRB LEERVSV mch:mnj_convenio -> 1 (option=- descripcion=- tipo=- "
                          "defecto=- extra1=- extra2=-)",
                          "QXRB LEERVSV DESCRIPCIÓN -> sí (option=- descripcion=- tipo=- "
                          "defecto=\"x\" extra1=- extra2=-)"));
  // Another spelling in case names the same variable, so this replaces its value.
  qxrb::SetVariable("MCH:MNJ_CONVENIO", "2");
  EXPECT_EQ(AskConvenio(), "2");
  // An identifier past the 64 bytes a question's key is made in without allocating.
  const std::string longer = "Glo:" + std::string(70, 'v');
  qxrb::SetVariable(longer, "largo");
  EXPECT_EQ(LEERVSV("GLO:" + std::string(70, 'V') + "  "), "largo");
  // One letter shorter but still past 64 bytes, this name would match the longer one if keys were
  // cut at that length.
  EXPECT_EQ(LEERVSV("GLO:" + std::string(69, 'V'), std::nullopt, std::nullopt, std::nullopt, "no"),
            "no");
  qxrb::ClearVariables();
  EXPECT_EQ(AskConvenio(), "0");
}

TEST_F(Qxrb, LoadsAFileThatReplacesTheVariablesSet) {
  qxrb::SetVariable("SET:BEFORE", "9");
  // The text mixes both line endings, a comment, a blank line and a last line without an end.
  const TempFile file("qxrb_good.vars",
                      "# system variables\r\n"
                      "MCH:MNJ_Convenio=1\r\n"
                      "\n"
                      "  GLO:Titulo =  Módulo de  Facturación  \n"
                      "GLO:Vacia=\n"
                      "GLO:Igual=a=b");
  std::string error;
  ASSERT_TRUE(qxrb::LoadVariables(file.Path(), error)) << error;
  EXPECT_EQ(AskConvenio(), "1");
  // Blanks at the edges of the value go and those inside stay. The literal is split because the d
  // after \xF3 would otherwise be read as part of the escape.
  EXPECT_EQ(LEERVSV("GLO:TITULO"), "M\xF3" "dulo de  Facturaci\xF3n");
  // A variable set to nothing is still set, so the default is not used.
  EXPECT_EQ(LEERVSV("GLO:Vacia", std::nullopt, std::nullopt, std::nullopt, "d"), "");
  EXPECT_EQ(LEERVSV("GLO:Igual"), "a=b");
  EXPECT_EQ(LEERVSV("SET:BEFORE", std::nullopt, std::nullopt, std::nullopt, "gone"), "gone");
}

TEST_F(Qxrb, ABadFileIsRefusedWholeWithItsLineAndValue) {
  struct Case {
    const char* content;
    const char* message;  // after "<path>:"
  };
  const Case cases[] = {
      {"A=1\nMCH:MNJ_Convenio 1\n", "2: expected identifier=value in 'MCH:MNJ_Convenio 1'"},
      {"=1\n", "1: no identifier before '=' in '=1'"},
      {"  = 1\n", "1: no identifier before '=' in '= 1'"},
      {"MCH MNJ=1\n", "1: an identifier holds no space in 'MCH MNJ=1'"},
      {"A=1\n#\nB=2\na = 3\n", "4: variable already given on line 1 in 'a = 3'"},
      {"A=1\nB=\xC3\n", "2: not UTF-8 at column 3 in 'B=\\xC3'"},
      {"A=1\nB=\xE2\x88\x9E\n", "2: a character that Windows-1252 lacks at column 3 in 'B=\xE2\x88\x9E'"},
  };
  for (const Case& c : cases) {
    qxrb::ClearVariables();
    qxrb::SetVariable("A", "before");
    const TempFile file("qxrb_bad.vars", c.content);
    std::string error;
    EXPECT_FALSE(qxrb::LoadVariables(file.Path(), error)) << c.content;
    EXPECT_EQ(error, file.Path() + ":" + c.message);
    // Several of these files start with a good A=1, so "before" shows that nothing is applied
    // until the whole file has passed.
    EXPECT_EQ(LEERVSV("A"), "before") << c.content;
    EXPECT_EQ(LEERVSV("B"), "") << c.content;
  }
}

TEST_F(Qxrb, AFileThatCannotBeOpenedNamesItself) {
  qxrb::SetVariable("A", "before");
  const std::string missing = ::testing::TempDir() + "qxrb_missing.vars";
  std::string error;
  EXPECT_FALSE(qxrb::LoadVariables(missing, error));
  EXPECT_THAT(error, HasSubstr("cannot open '" + missing + "'"));
  EXPECT_EQ(LEERVSV("A"), "before");
}

TEST_F(Qxrb, AnswersWhileVariablesChangeOnAnotherThread) {
  std::vector<std::thread> readers;
  // Sized before any thread starts, so the reference each reader holds stays valid, and each
  // reader writes only to its own vector.
  std::vector<std::vector<std::string>> answers(4);
  for (auto& mine : answers) {
    readers.emplace_back([&mine] {
      for (int i = 0; i < 300; ++i) mine.push_back(AskConvenio());
    });
  }
  for (int i = 0; i < 300; ++i) {
    qxrb::SetVariable("MCH:MNJ_Convenio", i % 2 == 0 ? "1" : "2");
    // Clearing now and then lets the readers meet the default as well.
    if (i % 7 == 0) qxrb::ClearVariables();
  }
  // The answers may be read only after the join, since the readers are writing them until then.
  for (std::thread& t : readers) t.join();
  for (const auto& mine : answers) {
    for (const std::string& answer : mine) {
      // "0" is the default after a clear, and the other two are the values set; anything else
      // would be a torn or mixed answer.
      EXPECT_TRUE(answer == "0" || answer == "1" || answer == "2") << answer;
    }
  }
}

}  // namespace
}  // namespace qx::siblings
