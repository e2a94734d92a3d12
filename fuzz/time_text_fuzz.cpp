// The number and time texts: LeadingNumber, WholeNumber, NumberText,
// TimeToSeconds and FormatDuration on any text, with the round trip of a
// number through its text.

#include <cmath>
#include <cstring>
#include <string>

#include "core/text/numbers.h"
#include "core/text/time_text.h"
#include "fuzz_support.h"

namespace {

constexpr double kLargestRoundTrip = 1.79769313486231e308;

// NumberText keeps 15 significant digits, so reading a number back may move
// it by a unit in the 15th digit.
bool CloseTo(double a, double b) { return a == b || std::fabs(a - b) <= 1e-14 * std::fabs(a); }

void CheckNumberText(double value) {
  const std::string text = vantreo::NumberText(value);
  FUZZ_CHECK(!text.empty());
  if (!std::isfinite(value)) return;
  FUZZ_CHECK(text.find_first_not_of("-.0123456789e+") == std::string::npos);
  const double back = vantreo::LeadingNumber(text);
  // Near the largest double, 15 digits round past it and read back as infinity.
  if (std::fabs(value) > kLargestRoundTrip) return;
  FUZZ_CHECK(CloseTo(value, back));
  // A number read from its own text is written the same way again.
  FUZZ_CHECK(vantreo::NumberText(back) == text);
}

void CheckDuration(int32_t seconds) {
  const std::string text = vantreo::FormatDuration(seconds);
  if (seconds >= 90000) {
    FUZZ_CHECK(text == ">24 hours");
    return;
  }
  FUZZ_CHECK(text.size() == 8 && text[2] == ':' && text[5] == ':');
  const auto back = vantreo::TimeToSeconds(text);
  FUZZ_CHECK(back && *back == (seconds < 0 ? 0 : seconds));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const double number = vantreo::LeadingNumber(text);
  CheckNumberText(number);
  // A text that is one number all through reads as its leading number.
  if (const auto whole = vantreo::WholeNumber(text)) {
    FUZZ_CHECK(*whole == number || (std::isnan(*whole) && std::isnan(number)));
  }

  const auto seconds = vantreo::TimeToSeconds(text);
  if (text.find(':') == std::string::npos) {
    FUZZ_CHECK(seconds && (*seconds == number || (std::isnan(*seconds) && std::isnan(number))));
  }
  if (seconds) CheckNumberText(*seconds);

  double raw = 0;
  if (size >= sizeof raw) {
    std::memcpy(&raw, data, sizeof raw);
    CheckNumberText(raw);
  }
  int32_t whole = 0;
  if (size >= sizeof whole) {
    std::memcpy(&whole, data, sizeof whole);
    CheckDuration(whole);
  }
  return 0;
}
