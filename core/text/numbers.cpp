/*
 * Turns text into doubles and doubles into text. Both readers work in two steps: a scan measures
 * how many characters form a number, then exactly that stretch is converted. One reader strips
 * blanks everywhere and ignores what follows the number, the other trims only the ends and refuses
 * leftovers. Writing goes through the 15-digit decimal view and places the point by hand, so
 * finite values come out without an exponent.
 */
#include "core/text/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "core/text/rounding.h"

namespace vantreo {

namespace {

// Length of the number at the start of text (sign, digits with at most one
// point, optional exponent); 0 when text does not start with one. Sets
// negativeExponent when an exponent with a minus sign was read.
size_t NumberLength(std::string_view text, bool& negativeExponent) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) {
    return 0;
  }
  negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    const bool minus = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      ++j;
    }
    const size_t exponentStart = j;
    while (j < text.size() && IsDigit(text[j])) {
      ++j;
    }
    // An "e" with no digits behind it is not part of the number: "12em" measures 2 and "3e+"
    // measures 1.
    if (j > exponentStart) {
      negativeExponent = minus;
      i = j;
    }
  }
  return i;
}

// The value of a complete number text as NumberLength measured it.
double NumberValue(std::string_view number, bool negativeExponent) {
  bool negative = false;
  // from_chars accepts no leading plus, so the sign is taken off here and applied at the end.
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars leaves value untouched when out of range, so the result is chosen here: "1e999"
  // becomes infinity, "1e-999" zero.
  if (result.ec == std::errc::result_out_of_range) {
    value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<double> WholeNumber(std::string_view field) {
  const auto first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
  bool negativeExponent = false;
  const size_t length = NumberLength(field, negativeExponent);
  if (length == 0 || length != field.size()) {
    return std::nullopt;
  }
  return NumberValue(field, negativeExponent);
}

double LeadingNumber(std::string_view text) {
  std::string packed;
  packed.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') {
      packed += c;
    }
  }
  bool negativeExponent = false;
  const size_t length = NumberLength(packed, negativeExponent);
  if (length == 0) {
    return 0;
  }
  return NumberValue(std::string_view(packed).substr(0, length), negativeExponent);
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  }
  const Decimal15 decimal = ToDecimal15(value);
  std::string digits = decimal.digits;
  // For zero, find_last_not_of gives npos and npos + 1 wraps to 0, so the whole string is erased
  // and the next test answers "0".
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.empty()) {
    return "0";
  }
  // 29.97 has exponent 1, so 2 of the digits "2997" precede the point. 0.05 gives -1, hence one
  // zero after "0.". 1500 gives 4 for the digits "15", so two zeros are appended.
  const int integerDigits = decimal.exponent + 1;
  std::string text = decimal.negative ? "-" : "";
  if (integerDigits <= 0) {
    text += "0." + std::string(-integerDigits, '0') + digits;
  } else if (static_cast<size_t>(integerDigits) >= digits.size()) {
    text += digits + std::string(integerDigits - digits.size(), '0');
  } else {
    text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
  }
  return text;
}

}  // namespace vantreo
