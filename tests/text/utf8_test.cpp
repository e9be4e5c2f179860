/*
 * Converts text between UTF-8 and Windows-1252 and checks the bytes in both directions. Good text
 * must come back unchanged, while what has no counterpart turns into question marks. The strict
 * conversion runs over the same table as the lenient one and must give either the same text or
 * nothing.
 */
#include "qx/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Utf8, ConvertsSpanishTextBothWays) {
  const std::string utf8 = "Generación de Novedades — año, Ñandú, 5 €";
  const std::string cp = qx::FromUtf8(utf8);
  // The literal is split after \xD1 because a hex escape takes in every hex digit that follows,
  // and the "a" of "and" is one.
  EXPECT_EQ(cp, "Generaci\xF3n de Novedades \x97 a\xF1o, \xD1" "and\xFA, 5 \x80");
  EXPECT_EQ(qx::ToUtf8(cp), utf8);
}

TEST(Utf8, EveryAssignedByteRoundTrips) {
  for (int byte = 1; byte < 256; ++byte) {
    // Windows-1252 assigns no character to these five bytes, so they cannot round-trip; the next
    // test covers them.
    if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) continue;
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(qx::FromUtf8(qx::ToUtf8(one)), one) << byte;
  }
}

TEST(Utf8, UnassignedBytesBecomeQuestionMarks) {
  EXPECT_EQ(qx::ToUtf8("a\x81" "b\x8D\x8F\x90\x9D"), "a?b????");
}

// FromUtf8 puts a "?" for each fault; FromUtf8Exactly refuses the whole text instead, and
// takes a question mark that was written.
TEST(Utf8, BadOrUnrepresentableInputBecomesQuestionMarksOrIsRefused) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string cp1252;
    bool exact;  // FromUtf8Exactly takes it, giving `cp1252`
  };
  // The count of question marks is part of the contract: the two bytes C0 AF give two, but the
  // three bytes E0 80 AF give one.
  const Case cases[] = {
      {"stray continuation byte", "a\x80z", "a?z", false},
      {"truncated at the end", "a\xC3", "a?", false},
      {"truncated before ASCII", "\xE2\x82z", "?z", false},
      {"overlong slash", "\xC0\xAF", "??", false},
      {"overlong three bytes", "\xE0\x80\xAF", "?", false},
      {"surrogate", "\xED\xA0\x80", "?", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "?", false},
      {"invalid lead byte", "\xFF\xFE", "??", false},
      {"CJK character", "中", "?", false},
      {"emoji", "😀!", "?!", false},
      {"Greek capital", "Ω", "?", false},
      {"question marks written", "¿qué?", "\xBFqu\xE9?", true},
      {"euro sign", "5 €", "5 \x80", true},
      {"empty", "", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx::FromUtf8(c.utf8), c.cp1252) << c.what;
    EXPECT_EQ(qx::FromUtf8Exactly(c.utf8), c.exact ? std::optional(c.cp1252) : std::nullopt)
        << c.what;
  }
}

}  // namespace
