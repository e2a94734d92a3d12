#pragma once
// The program-wide rules for reading numbers and times out of text and for
// writing them back as text.

#include <cstdint>
#include <optional>
#include <string>

namespace vantreo {

// The number at the start of text: blanks, tabs and line feeds are skipped
// wherever they stand; an optional sign, digits with at most one decimal point
// and an optional exponent are read up to the first character that cannot
// continue the number. 0 when the text does not start with a number.
double LeadingNumber(const std::string& text);

// Decimal text with at most 15 significant digits, a point as separator and no
// trailing zeros or point (83, 29.97, 0.3 for 0.1 + 0.2).
std::string NumberText(double value);

// Seconds of "H:M:S" (fields after the third ignored) or, without any colon, of
// the leading number. Empty when the text holds a colon but fewer than three
// fields, or when one of the first three fields is not a whole number text.
std::optional<double> TimeToSeconds(const std::string& text);

// "HH:MM:SS"; "00:00:00" for a negative input, ">24 hours" from 90000 on.
std::string FormatDuration(int32_t seconds);

}  // namespace vantreo
