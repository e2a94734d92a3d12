/*
 * Reads clock text into seconds, strict on each field once a colon is present and lenient without
 * one, and writes whole seconds back as clock text.
 */
#include "core/text/time_text.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/numbers.h"

namespace vantreo {
namespace {

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

std::optional<double> TimeToSeconds(std::string_view text) {
  if (text.find(':') == std::string::npos) {
    return LeadingNumber(text);
  }
  std::vector<std::string_view> fields;
  std::string_view rest = text;
  while (fields.size() < 3) {
    const auto colon = rest.find(':');
    fields.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) {
      break;
    }
    // A colon at the very end leaves rest empty; the next pass adds it as an empty field, which
    // WholeNumber refuses, so "1:2:" gives nothing.
    rest.remove_prefix(colon + 1);
  }
  if (fields.size() < 3) {
    return std::nullopt;
  }
  const auto hours = WholeNumber(fields[0]);
  const auto minutes = WholeNumber(fields[1]);
  const auto seconds = WholeNumber(fields[2]);
  if (!hours || !minutes || !seconds) {
    return std::nullopt;
  }
  return *seconds + 60 * *minutes + 3600 * *hours;
}

std::string FormatDuration(int32_t seconds) {
  if (seconds < 0) {
    return "00:00:00";
  }
  const int hours = seconds / 3600;
  const int minutes = seconds % 3600 / 60;
  // Hour 24 is still written in full: 89999 gives "24:59:59".
  if (hours > 24) {
    return ">24 hours";
  }
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds % 60);
}

}  // namespace vantreo
