/*
 * Checks the conversions between text and numbers or clock times by running tables of inputs
 * against exact results. Two of the functions read text and two write it, and the tables
 * concentrate on the edges: blanks, broken input, rounding and limits.
 */
#include "progress/time_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace vantreo {
namespace {

// Blanks are skipped even inside a number, so "1 2" reads as 12 and "- 3" as -3, but a carriage
// return stops the reading and "\r5" gives 0. An exponent without digits is dropped, and overflow
// gives HUGE_VAL.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5abc", 12.5},   {"1 2", 12},      {"x12", 0},         {"-3", -3},
      {"1e3", 1000},       {"25.00 ", 25},   {"  \t\n7", 7},     {"+4", 4},
      {"1.2.3", 1.2},      {".5", 0.5},      {"5.", 5},          {"1E-2", 0.01},
      {"2e", 2},           {"2e+", 2},       {"-", 0},           {"", 0},
      {"- 3", -3},         {"3 . 5", 3.5},   {"1e999", HUGE_VAL}, {"1e-999", 0},
      {"29.97 fps", 29.97}, {"1k", 1},       {"\r5", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

// Values are rounded to 15 significant digits and written without an exponent: 0.1 + 0.2 loses its
// binary error, and 123456789012345678 becomes 123456789012346 followed by three zeros.
TEST(NumberText, WritesPlainDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, "0.3"},  {100, "100"},          {24.7, "24.7"},
      {83, "83"},          {29.97, "29.97"},      {-3, "-3"},
      {0, "0"},            {-0.0, "0"},           {1e20, "100000000000000000000"},
      {1.5e-7, "0.00000015"}, {1.0 / 3, "0.333333333333333"}, {-0.5, "-0.5"},
      {123456789012345678.0, "123456789012346000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  }
}

// Three parts are needed once there is a colon: "1:2:3" is 3600 + 120 + 3 = 3723, and "12:34" has
// no value. A fourth part is ignored, even junk, while junk within the first three gives nullopt.
// Text without a colon is read leniently, so "N" is 0.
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

// The last clock value is 89999 = 24 * 3600 + 59 * 60 + 59; 90000 is the first to give the fixed
// text. Negative input counts as zero.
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
