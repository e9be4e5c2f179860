// UTF-8 and UTF-16 as Windows' wide calls take them: every character both ways, pairs for
// what lies past U+FFFF, and a fault marked (or refused) rather than passed on.
#include "qx/utf16.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Utf16, EveryKindOfCharacterRoundTrips) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"RVJEL", u"RVJEL"},
      {"Begoña Łódź €", u"Begoña Łódź €"},
      {"C:\\Usuarios\\perfil.toml", u"C:\\Usuarios\\perfil.toml"},
      {"\xF0\x9F\x98\x80 fin", u"\xD83D\xDE00 fin"},  // U+1F600, a surrogate pair
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\xFFFF\xDBFF\xDFFF"},  // the last of each plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx::Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(qx::Utf16FromUtf8Exactly(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(qx::Utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, FaultsAreMarkedOrRefused) {
  struct Case {
    std::string utf8;
    std::u16string marked;
  };
  const Case cases[] = {
      {"a\xFF" "b", u"a\xFFFD" "b"},
      {"Bego\xF1" "a", u"Bego\xFFFD" "a"},    // Windows-1252, not UTF-8
      {"\xED\xA0\x80", u"\xFFFD"},            // a surrogate written as UTF-8
      {"\xC3", u"\xFFFD"},                    // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx::Utf16FromUtf8(c.utf8), c.marked) << c.utf8;
    EXPECT_EQ(qx::Utf16FromUtf8Exactly(c.utf8), std::nullopt) << c.utf8;
  }
  // A lone surrogate, high or low, names no character.
  EXPECT_EQ(qx::Utf8FromUtf16(u"a\xD83D" "b\xDE00"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
