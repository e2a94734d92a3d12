#pragma once
// The two roundings every computed number goes through, and the decimal view
// of a binary double they (and the number text) are based on.

#include <string>

namespace vantreo {

// A value as it reads in decimal with 15 significant digits:
// value = (negative ? -1 : 1) * d.ddddddddddddd * 10^exponent, where
// digits holds the 15 digits d. Zero has the digits "000000000000000" and
// exponent 0. Only meaningful for finite values.
struct Decimal15 {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};
Decimal15 ToDecimal15(double value);

// Rounds to the given number of decimal places (0 or more); a value exactly
// halfway goes to the even neighbour. "Exactly halfway" is judged on the
// value as it reads with 15 significant digits, so 1.125 gives 1.12 and 0.285
// gives 0.28 although neither is exact in binary.
double RoundHalfEven(double value, int places);

// Rounds towards minus infinity to a whole number, judged on the value as it
// reads with 15 significant digits (0.29 * 100 gives 29, not 28).
double RoundDown(double value);

}  // namespace vantreo
