// Times read from the encoder's text and shown to the user.

#include "core/text/time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace vantreo {
namespace {

// Runs two tables of cases through the conversions between time text and seconds: text to an
// optional number, where nullopt means the text was refused while 0 is a real answer, and whole
// seconds to a clock text. The checks do not stop the test, so a failing row prints its input and
// the later rows still run.
TEST(TimeToSeconds, ReadsClockTimesAndPlainNumbers) {
  const struct {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"00:01:23.", 83},      {"00:00:10.50", 10.5},  {"1:2:3", 3723},
      {"1:2:3:4", 3723},      {"1:2:3:junk", 3723},   {"10.00", 10},
      {"0", 0},               {"N", 0},               {" 01 : 02 : 03 ", 3723},
      {"100:00:00.", 360000}, {"12:34", std::nullopt}, {"::", std::nullopt},
      {"1::3", std::nullopt}, {"a:2:3", std::nullopt}, {"1:2:3x", std::nullopt},
      {"1:2 5:3", std::nullopt}, {"1:", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeToSeconds(c.text), c.seconds) << '"' << c.text << '"';
  }
}

// The clock runs on through hour 24: 24 * 3600 + 3599 = 89999 is its last value.
TEST(FormatDuration, ShowsAClockUpTo24Hours) {
  const struct {
    int32_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},      {59, "00:00:59"},     {61, "00:01:01"},
      {3599, "00:59:59"},   {3600, "01:00:00"},   {36000, "10:00:00"},
      {89999, "24:59:59"},  {90000, ">24 hours"}, {-1, "00:00:00"},
      {INT32_MAX, ">24 hours"}, {INT32_MIN, "00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
  }
}

}  // namespace
}  // namespace vantreo
