#pragma once
// The program-wide rules for reading a number at the start of a text and for
// writing a number as text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of text: blanks, tabs and line feeds are skipped
// wherever they stand; an optional sign, digits with at most one decimal point
// and an optional exponent are read up to the first character that cannot
// continue the number. 0 when the text does not start with a number.
double LeadingNumber(std::string_view text);

// The value of text when all of it, blanks and tabs around it aside, is one
// number in the form LeadingNumber reads; nothing otherwise.
std::optional<double> WholeNumber(std::string_view text);

// Decimal text with at most 15 significant digits, a point as separator and no
// trailing zeros or point (83, 29.97, 0.3 for 0.1 + 0.2).
std::string NumberText(double value);

}  // namespace vantreo
