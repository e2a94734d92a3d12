// The Bjøntegaard delta rate on curves whose answer is known in closed form:
// a curve that spends a fixed share more or fewer bytes at every quality, and
// one that reaches a fixed number of decibels more at every rate.

#include "bench/profiles/bd_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vantreo::bench {
namespace {

using Curve = std::vector<RatePoint>;

// Points of rate = f(quality) at the qualities given.
Curve Sampled(const std::function<double(double)>& rate, const std::vector<double>& qualities) {
  Curve curve;
  for (const double quality : qualities) curve.push_back({rate(quality), quality});
  return curve;
}

double LogLinear(double q) { return 100 * std::exp(0.2 * q); }
// A bent curve: its log rate a quadratic of the quality, as a real encoder's
// flattens at the high end.
double Bent(double q) { return std::exp(2 + 0.35 * q - 0.002 * q * q); }

struct Case {
  std::string name;
  Curve reference;
  Curve tested;
  double percent;
};

class BdRate : public ::testing::TestWithParam<Case> {};

TEST_P(BdRate, MatchesTheClosedForm) {
  const Case& c = GetParam();
  const std::optional<double> percent = BdRatePercent(c.reference, c.tested);
  ASSERT_TRUE(percent.has_value());
  EXPECT_NEAR(*percent, c.percent, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, BdRate,
    ::testing::Values(
        Case{"SameCurve", Sampled(LogLinear, {30, 34, 38}), Sampled(LogLinear, {30, 34, 38}), 0},
        // 10 % fewer bytes at every quality.
        Case{"TenPercentFewerBytes", Sampled(LogLinear, {30, 34, 38}),
             Sampled([](double q) { return 0.9 * LogLinear(q); }, {30, 34, 38}), -10},
        // 25 % more at every quality of a bent curve, four points each.
        Case{"QuarterMoreBytesOnABentCurve", Sampled(Bent, {31, 35, 39, 43}),
             Sampled([](double q) { return 1.25 * Bent(q); }, {31, 35, 39, 43}), 25},
        // 1 dB better at every rate: at equal quality the rate of 1 dB less,
        // exp(-0.2) of the reference's.
        Case{"OneDecibelBetter", Sampled(LogLinear, {30, 34, 38}),
             Sampled([](double q) { return LogLinear(q - 1); }, {31, 35, 39}), (std::exp(-0.2) - 1) * 100},
        // The order of the points does not matter.
        Case{"PointsInAnyOrder", Sampled(LogLinear, {38, 30, 34}),
             Sampled([](double q) { return 0.9 * LogLinear(q); }, {34, 38, 30}), -10}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A curve nearly flat in quality (the rate rises tenfold for a tenth of a
// decibel) against one that rises steadily: the delta rate stays between
// the rate ratios the curves show at their common qualities.
TEST(BdRateFlatCurves, StaysWithinThePointsRatios) {
  const Curve flat = {{1000, 24.30}, {4000, 24.36}, {10000, 24.40}};
  const Curve steady = {{1500, 24.25}, {3000, 24.33}, {6000, 24.41}};
  const std::optional<double> percent = BdRatePercent(steady, flat);
  ASSERT_TRUE(percent.has_value());
  EXPECT_GT(*percent, -60);
  EXPECT_LT(*percent, 150);
}

TEST(BdRateBothWays, TheTwoDirectionsAreReciprocal) {
  const Curve a = Sampled(Bent, {30, 34, 38});
  const Curve b = {{2100, 30.4}, {3900, 34.9}, {8800, 38.8}};
  const std::optional<double> ab = BdRatePercent(a, b);
  const std::optional<double> ba = BdRatePercent(b, a);
  ASSERT_TRUE(ab && ba);
  EXPECT_NEAR((1 + *ab / 100) * (1 + *ba / 100), 1, 1e-9);
}

TEST(BdRateRefused, CurvesItCannotCompare) {
  const Curve good = Sampled(LogLinear, {30, 34, 38});
  const struct {
    const char* name;
    Curve tested;
  } cases[] = {
      {"one point", {{1000, 34}}},
      {"no overlap", Sampled(LogLinear, {40, 44, 48})},
      {"two points at one quality", {{1000, 34}, {2000, 34}, {3000, 36}}},
      {"a rate of zero", {{0, 31}, {2000, 34}, {3000, 36}}},
  };
  for (const auto& c : cases) EXPECT_FALSE(BdRatePercent(good, c.tested).has_value()) << c.name;
}

}  // namespace
}  // namespace vantreo::bench
