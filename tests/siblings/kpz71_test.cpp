// KPZ71 answers from its policy, set through the API or loaded from a file, and journals
// every question with its answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "journal_fixture.h"
#include "qx/siblings/kpz71.h"

namespace qx::siblings {
namespace {

using namespace std::string_view_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempFile;

class Kpz71 : public testing::SiblingTest {};

// With no policy set, an unknown key is allowed, and a switch or control without a value answers
// an empty text.
TEST_F(Kpz71, WithNothingLoadedAllowsEveryKeyAndAnswersBlank) {
  EXPECT_TRUE(O_VERIFI("ana", "FAC", "RVJEL"));
  EXPECT_TRUE(O_VERIFI("ana", "FAC", "Qxdrm:TreeApp"));
  EXPECT_EQ(LEERSPR("FAC", "Qxdrm:TreeApp"), "");
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?Button1", "ADM"), "");
}

TEST_F(Kpz71, JournalsEveryCallWithItsAnswer) {
  // One key is denied and the others fall to the default, so the journal shows both answers. The
  // user's name below is written as two literals because the "a" after \xF1 would be read as part
  // of the hex escape.
  kpz71::Policy policy;
  policy.Deny("RVJEL");
  policy.SetSwitch("Qxdrm:TreeApp", "1");
  policy.SetControl("?Button8", "1d");
  kpz71::SetPolicy(policy);

  // Texts arrive in Windows-1252 and padded to their width; the journal shows them trimmed,
  // in UTF-8.
  O_VERIFI("Bego\xF1" "a", "FAC         ", "RVJEL");
  O_VERIFI("ana", "FAC", "PUDR:LIQCNV");
  LEERSPR("FAC         ", "Qxdrm:TreeApp");
  LEERSCC("FAC", "Qxdrm:TreeApp", "?Button8", "ADM ");
  // The option is an extra argument that is journalled only when given. This control has no value
  // in the policy, so its line ends right after the arrow and its space.
  LEERSCC("FAC", "Qxdrm:TreeApp", "?loc:find", "ADM", std::uint8_t{3});
  O_TRAERTF("Qxdrm_TreeApp", "FAC", "Qxdrm", "Qxdrm:TreeApp");
  kpz71::ControlsList controls = {{"?Button1"sv}, {"?loc:find"sv}, {"?Button7"sv}};
  // Empty for the first KPZ045 call and holding one field for the second: the journal names the
  // controls but only counts the fields. An empty list of controls leaves nothing after
  // "controls=".
  kpz71::FieldsList fields;
  KPZ045(controls, fields);
  fields.push_back({"CLIENTE"sv, "CNV"sv});
  kpz71::ControlsList none;
  KPZ045(none, fields);

  EXPECT_THAT(
      journal_.Lines(),
      ElementsAre("KPZ71 O_VERIFI usuario=Begoña aplicacion=FAC key=RVJEL -> deny",
                  "KPZ71 O_VERIFI usuario=ana aplicacion=FAC key=PUDR:LIQCNV -> allow",
                  "KPZ71 LEERSPR aplicacion=FAC procedimiento=Qxdrm:TreeApp -> 1",
                  "KPZ71 LEERSCC aplicacion=FAC procedimiento=Qxdrm:TreeApp control=?Button8 "
                  "grupo=ADM -> 1d",
                  "KPZ71 LEERSCC aplicacion=FAC procedimiento=Qxdrm:TreeApp control=?loc:find "
                  "grupo=ADM opcion=3 -> ",
                  "KPZ71 O_TRAERTF nombre=Qxdrm_TreeApp aplicacion=FAC modulo=Qxdrm "
                  "procedimiento=Qxdrm:TreeApp",
                  "KPZ71 KPZ045 controls=?Button1,?loc:find,?Button7 fields=0",
                  "KPZ71 KPZ045 controls= fields=1"));
}

TEST_F(Kpz71, NamesAreComparedUpperCasedWithoutTrailingSpaces) {
  kpz71::Policy policy;
  // With the default at deny, a key is allowed only if it matched a rule, so a failed comparison
  // cannot pass unnoticed.
  policy.SetDefault(false);
  policy.Allow("Qxdrm:TreeApp");
  // Upper-casing covers the accented letters of Windows-1252 too: this \xF3 must match the \xD3
  // asked for below.
  policy.Allow("Liquidaci\xF3n");
  policy.SetSwitch("qxdrm:treeapp", "1");
  policy.SetControl("?LOC:FIND", "2x");
  // Keys around the 64 bytes a question's key is made in without allocating.
  const std::string long64 = "Qx:" + std::string(61, 'a'), long65 = "Qx:" + std::string(62, 'b');
  policy.Allow(long64);
  policy.Allow(long65);
  kpz71::SetPolicy(policy);

  struct Case {
    std::string key;
    bool allowed;
  };
  // Only trailing spaces are dropped, so the key with a leading one is refused. The 13 characters
  // of the name and 242 spaces make a 255-byte question that still matches. The last two are close
  // misses: "QX:" with 62 A's begins with the whole 64-byte key, and with 63 B's it is one byte
  // longer than the 65-byte key, so a comparison that cut the question short would allow them.
  const Case keys[] = {{"Qxdrm:TreeApp", true},  {"QXDRM:TREEAPP", true},
                       {"qxdrm:treeapp   ", true}, {"LIQUIDACI\xD3N", true},
                       {" QXDRM:TREEAPP", false}, {"QXDRM:TREEAP", false},
                       {"RVJEL", false},          {"", false},
                       {"qxdrm:treeapp" + std::string(242, ' '), true},
                       {"QX:" + std::string(61, 'A') + "   ", true},
                       {"qx:" + std::string(62, 'B'), true},
                       {"QX:" + std::string(62, 'A'), false},
                       {"QX:" + std::string(63, 'B'), false}};
  for (const Case& c : keys) EXPECT_EQ(O_VERIFI("ana", "FAC", c.key), c.allowed) << c.key;
  EXPECT_EQ(LEERSPR("FAC", "QXDRM:TREEAPP  "), "1");
  EXPECT_EQ(LEERSPR("FAC", "Qxdrm:Other"), "");
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?loc:find", "ADM"), "2x");
  // A control that the policy lacks answers an empty text, not two spaces.
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?Button1", "ADM"), "");
}

TEST_F(Kpz71, ControlAnswersHaveTwoCharacters) {
  struct Case {
    const char* value;
    const char* answer;
  };
  // SetControl pads or cuts to two characters: "1" becomes "1 " and "2xy" becomes "2x". An empty
  // value answers two spaces, which differs from the empty text of a control never set. A policy
  // file is stricter and is refused when a value has three characters.
  const Case cases[] = {{"1D", "1D"}, {"1", "1 "}, {"2xy", "2x"}, {"", "  "}};
  for (const Case& c : cases) {
    kpz71::Policy policy;
    policy.SetControl("?Button4", c.value);
    kpz71::SetPolicy(policy);
    EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?Button4", "ADM"), c.answer) << c.value;
  }
}

// A menu reads its switch twice as it opens: entries first, then control security. Each thread
// counts its own readings, so two menus opening at once each get both answers in order.
TEST_F(Kpz71, SecondReadingsOfASwitchAndGroupAnswers) {
  kpz71::Policy policy;
  policy.SetSwitch("Qxdrm:TreeApp", "1", "0");
  policy.SetSwitch("Qxdrm:Other", "1");
  policy.SetControl("?Button1", "1D");
  // A second value for the same control, kept beside the first and given only to this group. The
  // group is compared like the names, so "ADM " finds "adm".
  policy.SetControl("?Button1", "2", "adm");
  kpz71::SetPolicy(policy);
  // Fresh threads, whose readings start at one.
  const auto three_readings = [](const char* procedure) {
    std::vector<std::string> answers;
    // Joined in the same statement, so the thread has finished with `answers` and `procedure`
    // before the lambda returns.
    std::thread([&] {
      for (int i = 0; i < 3; ++i) answers.push_back(LEERSPR("FAC", procedure));
    }).join();
    return answers;
  };
  // The second reading gets the second value and the third goes back to the first.
  EXPECT_THAT(three_readings("Qxdrm:TreeApp"), ElementsAre("1", "0", "1"));
  // Starts again from the first value, because this is a new thread, and counts the other spelling
  // of the name as the same switch.
  EXPECT_THAT(three_readings("QXDRM:TREEAPP "), ElementsAre("1", "0", "1"));
  // A switch with no second value gives its first at each reading.
  EXPECT_THAT(three_readings("Qxdrm:Other"), ElementsAre("1", "1", "1"));
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?Button1", "ADM "), "2 ");
  // No value was set for G1, so the one given without a group answers.
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?Button1", "G1"), "1D");

  std::string error;
  // The same control may appear once without a group and once for each group; these three lines do
  // not clash.
  const auto parsed = kpz71::Policy::Parse("switch Qxdrm:TreeApp 1 0\ncontrol ?Button1 1D\n"
                                           "control ?Button1 1 G1\ncontrol ?Button1 2 G2\n",
                                           "p", error);
  ASSERT_TRUE(parsed) << error;
  // The reading's number is passed in here, so asking the policy directly depends on no thread's
  // count.
  EXPECT_EQ(parsed->Switch("Qxdrm:TreeApp", 2), "0");
  EXPECT_EQ(parsed->Control("?Button1", "G2"), "2 ");
  EXPECT_EQ(parsed->Control("?Button1", "G3"), "1D");
  EXPECT_FALSE(kpz71::Policy::Parse("control ?B 1 G1\ncontrol ?b 2 g1\n", "p", error));
  EXPECT_EQ(error, "p:2: control already given on line 1 in 'control ?b 2 g1'");
}

TEST_F(Kpz71, LoadsAPolicyFile) {
  // Puts the variations a file may have into one text: both line endings, blank and comment lines,
  // indentation, several blanks between words, a trailing tab and a last line with no newline. The
  // file is UTF-8 while the questions are Windows-1252, so the accented key and value must be
  // converted on loading.
  const TempFile file("kpz71_good.policy",
                      "# the billing users\r\n"
                      "default deny\r\n"
                      "\n"
                      "   allow   Qxdrm:TreeApp\n"
                      "allow PUDR:LIQCNV\t\n"
                      "deny RVJEL\n"
                      "allow Liquidación\n"
                      "switch Qxdrm:TreeApp 1\n"
                      "control ?Button1 1D\n"
                      "control ?loc:find 1\n"
                      "  # indented comment\n"
                      "control ?Button7 2ñ");  // no newline at the end
  std::string error;
  ASSERT_TRUE(kpz71::LoadPolicy(file.Path(), error)) << error;

  EXPECT_TRUE(O_VERIFI("ana", "FAC", "QXDRM:TREEAPP"));
  EXPECT_TRUE(O_VERIFI("ana", "FAC", "PUDR:LIQCNV"));
  EXPECT_TRUE(O_VERIFI("ana", "FAC", "LIQUIDACI\xD3N"));
  EXPECT_FALSE(O_VERIFI("ana", "FAC", "RVJEL"));
  // Named by no rule, so the file's "default deny" decides; RVJEL above is denied by a rule of its
  // own.
  EXPECT_FALSE(O_VERIFI("ana", "FAC", "Qx1dr:BrwCNV"));
  EXPECT_EQ(LEERSPR("FAC", "Qxdrm:TreeApp"), "1");
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?Button1", "ADM"), "1D");
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?loc:find", "ADM"), "1 ");
  // "2ñ" is three bytes in the file but two characters, which is what the limit on a control's
  // value counts; the answer is two bytes in Windows-1252.
  EXPECT_EQ(LEERSCC("FAC", "Qxdrm:TreeApp", "?Button7", "ADM"), "2\xF1");
}

TEST_F(Kpz71, ALoadedFileReplacesThePolicyWhole) {
  kpz71::Policy policy;
  policy.Deny("RVJEL");
  policy.SetSwitch("Qxdrm:TreeApp", "1");
  kpz71::SetPolicy(policy);
  const TempFile file("kpz71_replace.policy", "deny PUDR:MNU\n");
  std::string error;
  ASSERT_TRUE(kpz71::LoadPolicy(file.Path(), error)) << error;
  // Denied by the old policy and not mentioned in the file, so it falls back to allow, the default
  // of a file that sets none. The old switch is gone as well: nothing is merged.
  EXPECT_TRUE(O_VERIFI("ana", "FAC", "RVJEL"));
  EXPECT_FALSE(O_VERIFI("ana", "FAC", "PUDR:MNU"));
  EXPECT_EQ(LEERSPR("FAC", "Qxdrm:TreeApp"), "");
}

TEST_F(Kpz71, ABadFileIsRefusedWholeWithItsLineAndValue) {
  struct Case {
    const char* content;
    const char* message;  // after "<path>:"
  };
  // Most begin with a good rule, which must not be applied either.
  const Case cases[] = {
      {"deny A\nalow RVJEL\n",
       "2: unknown rule 'alow' (default, allow, deny, switch or control) in 'alow RVJEL'"},
      {"deny A\nallow\n", "2: expected 'allow KEY' in 'allow'"},
      {"allow A B\n", "1: expected 'allow KEY' in 'allow A B'"},
      {"default\n", "1: expected 'default allow|deny' in 'default'"},
      {"default maybe\n", "1: default must be allow or deny in 'default maybe'"},
      {"default deny\ndefault allow\n", "2: default already given on line 1 in 'default allow'"},
      {"allow PUDR:MNU\n# x\ndeny pudr:mnu  \n",
       "3: key already given on line 1 in 'deny pudr:mnu'"},
      {"switch Qxdrm:TreeApp\n", "1: expected 'switch PROCEDURE VALUE [SECOND]' in 'switch Qxdrm:TreeApp'"},
      {"switch Qxdrm:TreeApp 1\nswitch QXDRM:TREEAPP 0\n",
       "2: switch already given on line 1 in 'switch QXDRM:TREEAPP 0'"},
      {"control ?Button1 1DX\n",
       "1: a control's value has one or two characters in 'control ?Button1 1DX'"},
      {"control ?Button1\n", "1: expected 'control NAME VALUE [GROUP]' in 'control ?Button1'"},
      {"control ?B 1\ncontrol ?b 2\n", "2: control already given on line 1 in 'control ?b 2'"},
      {"deny A\nallow \xFF\n", "2: not UTF-8 at column 7 in 'allow \\xFF'"},
      // U+2192 has no byte in Windows-1252.
      {"deny A\r\nallow \xE2\x86\x92\r\n",
       "2: a character that Windows-1252 lacks at column 7 in 'allow \xE2\x86\x92'"},
  };
  for (const Case& c : cases) {
    kpz71::Policy before;
    // A value that neither an empty policy nor any of the files would answer. Reading "0"
    // afterwards shows that the earlier policy is still in force, where a blank would mean that it
    // had been reset.
    before.SetSwitch("Qxdrm:TreeApp", "0");
    kpz71::SetPolicy(before);
    const TempFile file("kpz71_bad.policy", c.content);
    std::string error;
    EXPECT_FALSE(kpz71::LoadPolicy(file.Path(), error)) << c.content;
    EXPECT_EQ(error, file.Path() + ":" + c.message);
    // "A" is allowed by the earlier policy's default, so a denial here would mean that the good
    // first line had been applied.
    EXPECT_TRUE(O_VERIFI("ana", "FAC", "A")) << c.content;
    EXPECT_EQ(LEERSPR("FAC", "Qxdrm:TreeApp"), "0") << c.content;
  }
}

TEST_F(Kpz71, AFileThatCannotBeReadNamesItself) {
  std::string error;
  const std::string missing = ::testing::TempDir() + "kpz71_missing.policy";
  EXPECT_FALSE(kpz71::LoadPolicy(missing, error));
  EXPECT_THAT(error, HasSubstr("'" + missing + "'"));
  // On POSIX systems a folder can be opened for reading and fails only when it is read, so this
  // reaches a different failure from the missing file above.
  EXPECT_FALSE(kpz71::LoadPolicy(::testing::TempDir(), error));
  EXPECT_THAT(error, HasSubstr("cannot read"));
}

// Every menu's thread reads switches and then ends: many threads coming and going, some
// never reading at all, each counting from one, and none of them bringing the library down
// as it ends (under mingw, a thread's own state in a DLL can outlive its storage).
TEST_F(Kpz71, ThreadsThatReadAndEndCountTheirOwnReadings) {
  kpz71::Policy policy;
  policy.SetSwitch("Qxdrm:TreeApp", "1", "0");
  kpz71::SetPolicy(policy);
  for (int round = 0; round < 8; ++round) {
    std::vector<std::thread> menus;
    // Sized before any thread starts and not resized after, so the reference each thread holds
    // stays valid, and each writes to its own element without a lock.
    std::vector<std::vector<std::string>> answers(16);
    for (std::size_t i = 0; i < answers.size(); ++i) {
      menus.emplace_back([&mine = answers[i], i] {
        // Threads 0, 1 and 2 read zero, one and two times, and the pattern repeats over the 16.
        // `i` is captured by value because the loop changes it while the threads run.
        for (std::size_t n = 0; n < i % 3; ++n) mine.push_back(LEERSPR("FAC", "Qxdrm:TreeApp"));
      });
    }
    for (std::thread& t : menus) t.join();
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const std::vector<std::string> expected = {"1", "0"};
      // The expected answers are the first `i % 3` of "1", "0". A count shared between threads, or
      // left over from one that had ended, would make some thread begin with "0".
      EXPECT_EQ(answers[i], std::vector<std::string>(expected.begin(), expected.begin() + i % 3))
          << "round " << round << ", thread " << i;
    }
  }
}

TEST_F(Kpz71, AnswersWhileThePolicyChangesOnAnotherThread) {
  kpz71::Policy a, b;
  a.SetSwitch("Qxdrm:TreeApp", "A");
  b.SetSwitch("Qxdrm:TreeApp", "B");
  std::vector<std::thread> askers;
  std::vector<std::vector<std::string>> answers(4);
  for (auto& mine : answers) {
    askers.emplace_back([&mine] {
      for (int i = 0; i < 300; ++i) mine.push_back(LEERSPR("FAC", "Qxdrm:TreeApp"));
    });
  }
  // Swaps the whole policy 300 times while four threads ask 300 questions each; which policy a
  // question meets is left to scheduling.
  for (int i = 0; i < 300; ++i) kpz71::SetPolicy(i % 2 == 0 ? a : b);
  for (std::thread& t : askers) t.join();
  for (const auto& mine : answers) {
    for (const std::string& answer : mine) {
      // The empty answer is right for a question asked before the first SetPolicy, when the
      // default policy has no switch. After that an answer must come whole from one policy or the
      // other.
      EXPECT_TRUE(answer == "" || answer == "A" || answer == "B") << answer;
    }
  }
}

}  // namespace
}  // namespace qx::siblings
