// Values echoed in messages: never raw controls, never a megabyte, never cut inside an escape.
#include "qx/echo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Echo, EscapesWhatWouldActOnATerminalOrHideItself) {
  struct Case {
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"RVJEL", "RVJEL"},
      {"Liquidación €", "Liquidación €"},
      {"", ""},
      {std::string("deny RVJEL\0", 11), "deny RVJEL\\x00"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {"del\x7f", "del\\x7F"},
      {"C:\\dir", "C:\\\\dir"},
      {"c1 \xC2\x85 \xC2\x9B", "c1 \\u0085 \\u009B"},
      {"RVJEL\xC2\xA0", "RVJEL\\u00A0"},  // a no-break space
      {"a\xE2\x80\x8B" "b", "a\\u200Bb"},  // zero width
      {"\xE2\x80\xAE" "evil", "\\u202Eevil"},  // right-to-left override
      {"\xEF\xBB\xBF" "bom", "\\uFEFFbom"},
      {"bad \xFF\xC3", "bad \\xFF\\xC3"},
  };
  for (const Case& c : cases) EXPECT_EQ(qx::Echo(c.value), c.shown) << c.shown;
}

TEST(Echo, CutsALongValueWithAnEllipsisNeverInsideAnEscape) {
  EXPECT_EQ(qx::Echo(std::string(80, 'x')), std::string(80, 'x'));
  EXPECT_EQ(qx::Echo(std::string(81, 'x')), std::string(80, 'x') + "…");
  EXPECT_EQ(qx::Echo(std::string(1 << 20, 'x')), std::string(80, 'x') + "…");
  // Characters, not bytes: 80 accented letters fit.
  std::string accents;
  for (int i = 0; i < 80; ++i) accents += "ñ";
  EXPECT_EQ(qx::Echo(accents), accents);
  // An escape that would pass the length is left out whole.
  EXPECT_EQ(qx::Echo(std::string(78, 'x') + "\x1b" "abc"), std::string(78, 'x') + "…");
  EXPECT_EQ(qx::Echo("abcdef", 3), "abc…");
}

// A file's name is shown whole, its backslashes as they are: on Windows they separate the
// folders, and a message that doubles them names no file there.
TEST(EchoName, AFileNameWholeWithItsBackslashesAsTheyAreAndItsControlsEscaped) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"C:\\users\\ana\\p.toml", "C:\\users\\ana\\p.toml"},
      {"/tmp/a\x1b[2Jb.toml", "/tmp/a\\x1B[2Jb.toml"},
      {"p\xC2\xA0.toml", "p\\u00A0.toml"},
      {"bad \xFF", "bad \\xFF"},
      {std::string(300, 'd') + "/p.toml", std::string(300, 'd') + "/p.toml"},
  };
  for (const Case& c : cases) EXPECT_EQ(qx::EchoName(c.name), c.shown) << c.shown;
}

}  // namespace
