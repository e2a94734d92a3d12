#include "core/text/rounding.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vantreo {

namespace {

constexpr int kSignificantDigits = 15;

// Parses "digits" as a whole number times 10^exponent.
double FromDigits(bool negative, const std::string& digits, int exponent) {
  std::string text = digits + "e" + std::to_string(exponent);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return negative ? -value : value;
}

// Adds one to the last digit of a digit string, carrying to the left.
// Returns true when the carry ran out of digits (999 -> 000 plus a new 1).
bool Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

}  // namespace

Decimal15 ToDecimal15(double value) {
  // Scientific form with 14 digits after the point: "d.dddddddddddddde+XX".
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, kSignificantDigits - 1);
  std::string text(buffer, result.ptr);
  Decimal15 decimal;
  decimal.negative = std::signbit(value) && value != 0;
  const auto ePos = text.find('e');
  decimal.digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  decimal.exponent = std::stoi(text.substr(ePos + 1));
  return decimal;
}

double RoundHalfEven(double value, int places) {
  if (!std::isfinite(value) || value == 0) {
    return value;
  }
  const Decimal15 decimal = ToDecimal15(value);
  // Number of the 15 digits that stand in front of the rounding position.
  const int keep = decimal.exponent + 1 + places;
  if (keep >= kSignificantDigits) {
    return value;
  }
  if (keep < 0) {
    return 0;
  }
  // With nothing kept the rounding is between 0 and one unit of the last place.
  std::string kept = keep > 0 ? decimal.digits.substr(0, keep) : std::string("0");
  const std::string rest = decimal.digits.substr(keep);
  bool up = false;
  if (rest[0] > '5') {
    up = true;
  } else if (rest[0] == '5') {
    const bool exactTie = rest.find_first_not_of('0', 1) == std::string::npos;
    const bool lastOdd = (kept.back() - '0') % 2 == 1;
    up = !exactTie || lastOdd;
  }
  if (up && Increment(kept)) {
    kept = '1' + kept;
  }
  return FromDigits(decimal.negative, kept, -places);
}

double RoundDown(double value) {
  if (!std::isfinite(value)) {
    return value;
  }
  const Decimal15 decimal = ToDecimal15(value);
  const double asWritten = FromDigits(decimal.negative, decimal.digits,
                                      decimal.exponent - (kSignificantDigits - 1));
  return std::floor(asWritten);
}

}  // namespace vantreo
