/*
 * Checks that ReadDecimalInteger drops the fraction and outer blanks, takes a sign and leading
 * zeros, and gives nullopt for an exponent, a blank text or a value past either 32-bit end.
 */
#include "qx/decimal.h"

#include <gtest/gtest.h>

namespace {

TEST(Decimal, ReadDecimalIntegerKeepsTheWholePartWithinThirtyTwoBits) {
  EXPECT_EQ(qx::ReadDecimalInteger("1.9"), 1);
  EXPECT_EQ(qx::ReadDecimalInteger(" +01 "), 1);
  EXPECT_EQ(qx::ReadDecimalInteger("-2147483648"), -2147483648LL);
  EXPECT_EQ(qx::ReadDecimalInteger("2147483647"), 2147483647);
  EXPECT_EQ(qx::ReadDecimalInteger("2147483648"), std::nullopt);
  EXPECT_EQ(qx::ReadDecimalInteger("-2147483649"), std::nullopt);
  EXPECT_EQ(qx::ReadDecimalInteger("1e0"), std::nullopt);
  EXPECT_EQ(qx::ReadDecimalInteger("  "), std::nullopt);
}

}  // namespace
