// The roundings every computed number goes through, judged on the value as it
// reads with 15 significant digits.

#include "core/text/rounding.h"

#include <gtest/gtest.h>

#include <string>

namespace vantreo {
namespace {

// Checks the 15-digit decimal form and the two roundings judged on it. The exponent belongs to the
// first digit: 29.97 is 2.997 times 10 to the 1. Zero has exponent 0 and loses its minus sign.
// Where a sixteenth digit rounds up, the carry can reach the front, as just below 1, and raise the
// exponent.
TEST(ToDecimal15, GivesFifteenDigitsAndTheExponent) {
  const struct {
    double value;
    bool negative;
    const char* digits;
    int exponent;
  } cases[] = {
      {0, false, "000000000000000", 0},
      {-0.0, false, "000000000000000", 0},
      {29.97, false, "299700000000000", 1},
      {0.1 + 0.2, false, "300000000000000", -1},
      {-0.00125, true, "125000000000000", -3},
      {1.0 / 3, false, "333333333333333", -1},
      {0.99999999999999994, false, "100000000000000", 0},  // carries into the next power of ten
      {123456789012345678.0, false, "123456789012346", 17},
  };
  for (const auto& c : cases) {
    const Decimal15 decimal = ToDecimal15(c.value);
    EXPECT_EQ(decimal.negative, c.negative) << c.value;
    EXPECT_EQ(decimal.digits, c.digits) << c.value;
    EXPECT_EQ(decimal.exponent, c.exponent) << c.value;
  }
}

TEST(RoundHalfEven, SendsDecimalTiesToTheEvenDigit) {
  // The binary value of 2.675 lies slightly below the tie, but with 15 digits it reads as 2.675
  // exactly, so it goes to the even 2.68. Likewise 2.5000000000000004 reads as 2.5 and goes to 2.
  const struct {
    double value;
    int places;
    double rounded;
  } cases[] = {
      {1.125, 2, 1.12},  {2.5, 0, 2},      {3.5, 0, 4},        {0.285, 2, 0.28},
      {1.335, 2, 1.34},  {2.675, 2, 2.68}, {-2.5, 0, -2},      {-1.125, 2, -1.12},
      {1.7777, 2, 1.78}, {0.005, 2, 0},    {0.015, 2, 0.02},   {0.0049, 2, 0},
      {9.995, 2, 10},    {99.5, 0, 100},   {123.456, 1, 123.5}, {1e20, 2, 1e20},
      {480 / 1.33, 0, 361}, {480 / 1.12, 0, 429}, {0, 2, 0},   {0.7, 0, 1},
      {1.0000000000000002, 0, 1}, {2.5000000000000004, 0, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value, c.places), c.rounded) << c.value << " to " << c.places;
  }
}

TEST(RoundDown, GoesTowardsMinusInfinityOnTheWrittenValue) {
  // In binary, 0.29 * 100 comes out just below 29, and a plain floor would give 28; read with 15
  // digits it is 29. Negative values go away from zero, so -2.3 gives -3.
  const struct {
    double value;
    double rounded;
  } cases[] = {
      {2.7, 2},  {-2.3, -3}, {3, 3},  {-3, -3}, {0.29 * 100, 29},
      {0.7 * 10, 7}, {59.99, 59}, {2.9999999999999996, 3}, {1e300, 1e300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundDown(c.value), c.rounded) << c.value;
  }
}

}  // namespace
}  // namespace vantreo
