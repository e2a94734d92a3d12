// Reading a number at the start of a text, a text that is one number, and
// writing a number as text.

#include "core/text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace vantreo {
namespace {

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

// The clock fields of a time are whole number texts: blanks may stand around
// the number but not inside it, and nothing may follow it.
TEST(WholeNumber, TakesOnlyATextThatIsOneNumber) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12},        {" 12 ", 12},          {"\t3.5\t", 3.5},      {"-2", -2},
      {"+2", 2},         {"1e3", 1000},         {"10.", 10},           {".5", 0.5},
      {"1 2", std::nullopt}, {"12x", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt},
      {"-", std::nullopt},   {".", std::nullopt},   {"1.2.3", std::nullopt}, {"2e", std::nullopt},
      {"\n5", std::nullopt}, {"N/A", std::nullopt}, {"1e999", HUGE_VAL},   {"- 3", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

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

}  // namespace
}  // namespace vantreo
