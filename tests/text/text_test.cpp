/*
 * Pins down text of a fixed width: it is filled with spaces, cut at its width, compared without
 * its trailing spaces and read by positions that start at one. The reference type is then checked
 * against the fixed type over one table of values, so a change to either that the other does not
 * follow shows as a disagreement. Zero-terminated text and the Windows-1252 literals and
 * upper-casing follow, checked down to single bytes.
 */
#include "qx/text.h"

#include <gtest/gtest.h>

#include <string>

#include "qx/cp1252.h"
#include "qx/literal.h"
#include "qx/text_ref.h"

namespace {

using qx::operator""_w1252;

TEST(Text, IsPaddedWithSpacesAndCutAtItsWidth) {
  qx::Text<5> t("ab");
  EXPECT_EQ(t.View(), "ab   ");
  t = "abcdefg";
  EXPECT_EQ(t.View(), "abcde");
  EXPECT_EQ(qx::Text<3>().View(), "   ");
  // One character more than the width, so exactly the last one must go.
  const qx::Text<100> long_text(std::string(101, 'x'));
  EXPECT_EQ(long_text.View(), std::string(100, 'x'));
}

TEST(Text, ComparesIgnoringTrailingSpacesOnly) {
  const qx::Text<10> t("Convenios");
  EXPECT_TRUE(t == "Convenios");
  EXPECT_TRUE(t == "Convenios   ");
  EXPECT_FALSE(t == " Convenios");
  EXPECT_FALSE(t == "convenios");
  // The widths differ by 245 characters of padding, which must not count in the comparison.
  EXPECT_TRUE(t == qx::Text<255>("Convenios"));
  EXPECT_TRUE(qx::Text<4>() == "");
}

TEST(Text, TrimsAndUpperCases) {
  // The plain literal keeps the encoding of the source, which may give the ñ more than one byte; a
  // width of 20 leaves room either way, and both sides hold the same bytes.
  const qx::Text<20> t("  año  ");
  EXPECT_EQ(t.Trimmed(), "  año");
  EXPECT_TRUE(qx::Text<3>("   ").IsBlank());
  EXPECT_EQ(qx::Text<30>("Liquidación"_w1252).Upper(), "LIQUIDACIÓN"_w1252);
  EXPECT_EQ(qx::cp1252::Upper("Impresión"_w1252), "IMPRESIÓN"_w1252);
  EXPECT_EQ(qx::cp1252::Upper("año"_w1252), "AÑO"_w1252);
}

TEST(Text, CountsPositionsFromOneAndReadsBlankPastTheWidth) {
  const qx::Text<3> t("abc");
  EXPECT_EQ(t.At(1), 'a');
  EXPECT_EQ(t.At(3), 'c');
  // Zero and width + 1 lie just outside the text; both must answer a blank rather than read a
  // neighbouring byte.
  EXPECT_EQ(t.At(0), ' ');
  EXPECT_EQ(t.At(4), ' ');
}

TEST(Text, CopiesBetweenWidths) {
  qx::Text<3> narrow(qx::Text<10>("abcdef"));
  EXPECT_EQ(narrow.View(), "abc");
  qx::Text<6> wide;
  // What the narrow text cut off does not come back: "abcdef" became "abc", and the wider text
  // pads that with three spaces.
  wide = narrow;
  EXPECT_EQ(wide.View(), "abc   ");
}

// A reference must read as the fixed-width text it stands for would: same value, same
// comparisons, same positions.
TEST(TextRef, ReadsAsTheFixedTextOfTheSameValue) {
  struct Case {
    std::string value;
    std::string used;  // what the fixed text shows, trailing spaces dropped
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"ab", "ab"},
      {"ab   ", "ab"},
      {"  ab", "  ab"},
      {"abcdefg", "abcde"},  // cut at the width of five
      {"abcd  xyz", "abcd"},  // cut first, then the blank it ends with dropped
  };
  for (const Case& c : cases) {
    const qx::Text<5> fixed(c.value);
    const auto ref = qx::TextRef<5>::Lasting(c.value);
    EXPECT_EQ(ref.View(), c.used) << "'" << c.value << "'";
    EXPECT_EQ(ref.Fixed().View(), fixed.View()) << "'" << c.value << "'";
    EXPECT_TRUE(ref == fixed) << "'" << c.value << "'";
    // Only agreement is asked for here, not equality: a value cut at five, such as "abcdefg", need
    // not equal the text that holds "abcde".
    EXPECT_EQ(ref == c.value, fixed == c.value) << "'" << c.value << "'";
    EXPECT_TRUE(ref == c.used) << "'" << c.value << "'";
    EXPECT_EQ(ref.IsBlank(), fixed.IsBlank()) << "'" << c.value << "'";
    // Runs from one before the first position to one past the width. For "ab", positions 3 to 5
    // are padding in the fixed text, and the reference must answer blanks there too.
    for (std::size_t position = 0; position <= 6; ++position) {
      EXPECT_EQ(ref.At(position), fixed.At(position)) << "'" << c.value << "' at " << position;
    }
  }
  const auto ref = qx::TextRef<30>::Lasting("Liquidación"_w1252);
  EXPECT_EQ(ref.Upper(), "LIQUIDACIÓN"_w1252);
  EXPECT_FALSE(ref == "liquidación"_w1252) << "case counts";
  EXPECT_FALSE(ref == " Liquidación"_w1252) << "leading spaces count";
  EXPECT_TRUE(ref == qx::TextRef<100>::Lasting("Liquidación   "_w1252));
  EXPECT_TRUE(qx::TextRef<4>() == "");
}

TEST(HostText, IsZeroTerminatedAndCutAtItsRoom) {
  qx::HostText<8> t("RVDR");
  EXPECT_EQ(t.View(), "RVDR");
  EXPECT_EQ(std::string(t.CStr()), "RVDR");
  t = "FACTURACION";
  EXPECT_EQ(t.View(), "FACTURAC");
  // Index 8 is the ninth byte: the terminator needs room beyond the eight characters, even when
  // the text fills them.
  EXPECT_EQ(t.CStr()[8], '\0');
  t = "";
  EXPECT_EQ(t.View(), "");
}

TEST(Literal, HoldsWindows1252Bytes) {
  constexpr std::string_view s = "Liquidación"_w1252;
  EXPECT_EQ(s.size(), 11u);
  // The ó is the tenth letter, so index 9. The cast is needed because char may be signed, and 0xF3
  // would then compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(s[9]), 0xF3);
  EXPECT_EQ("€"_w1252, "\x80");
  EXPECT_EQ("Empleados\\Calendarios"_w1252.size(), 21u);
}

// Upper case of every byte from 80h to FFh, row by row: 16 bytes a row, starting at 80h.
TEST(Cp1252, UpperCaseOfTheHighHalf) {
  constexpr unsigned char kExpected[8][16] = {
      {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F},
      {0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x8A, 0x9B, 0x8C, 0x9D, 0x8E, 0x9F},
      {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF},
      {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF},
      {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF},
      {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF},
      {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF},
      {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xF7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0x9F},
  };
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    // The high part of the byte picks the row and the low part the column: 0xE1 gives row 6,
    // column 1, where 0xC1 is expected.
    EXPECT_EQ(qx::cp1252::UpperByte(static_cast<unsigned char>(byte)),
              kExpected[(byte - 0x80) / 16][byte % 16])
        << std::hex << "byte 0x" << byte;
  }
}

TEST(Cp1252, UpperCaseOfAsciiTouchesOnlyLetters) {
  for (int byte = 0; byte < 0x80; ++byte) {
    const int expected = byte >= 'a' && byte <= 'z' ? byte - 32 : byte;
    EXPECT_EQ(qx::cp1252::UpperByte(static_cast<unsigned char>(byte)), expected) << byte;
  }
}

}  // namespace
