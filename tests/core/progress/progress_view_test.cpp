// What progress times do to the bar, the remaining time and the percentage.

#include "core/progress/progress_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace vantreo {
namespace {

// The numbers follow from a rate of elapsed / t, rounded to two decimals, times the seconds left.
// In the worked example 7 / 10 = 0.70 and 73 * 0.70 = 51.1, shown as 51; the percentage is 10 / 83
// = 12.05, rounded to 12.0. The capped case has 1000 / 0.001 * 3725, about 3.7 billion seconds,
// which is more than an int32 holds.
TEST(ComputeProgress, FollowsTheRulesForBarRemainingTimeAndPercentage) {
  const struct {
    const char* name;
    double t;
    float max;
    float bar;
    double elapsed;
    float barAfter;
    bool ratesShown;
    int32_t remaining;
    double percent;
  } cases[] = {
      {"worked example", 10, 83, 0, 7, 10, true, 51, 12},
      {"a fraction of a second", 20.5, 83, 10, 7, 20.5f, true, 21, 24.7},  // rate 0.34, 62.5 * 0.34 = 21.25
      {"time zero moves nothing", 0, 83, 5, 7, 5, false, 0, 0},
      {"before the first tick", 10, 83, 0, 0, 10, true, 0, 12},
      {"rate below 0.005 rounds to 0", 250, 300, 0, 1, 250, true, 0, 83.3},
      {"rate tie 0.005 goes to the even 0.00", 200, 300, 0, 1, 200, true, 0, 66.7},
      {"rate 0.015 goes to the even 0.02", 200, 300, 0, 3, 200, true, 2, 66.7},
      {"t equal to the maximum leaves the bar", 83, 83, 82, 90, 82, true, 0, 100},
      {"t above the maximum, still 100.0 after rounding", 83.04, 83, 82, 90, 82, true, 0, 100},
      {"t above the maximum, 100.1 after rounding fills", 83.1, 83, 82, 90, 83, true, 0, 100},
      {"past the maximum nothing remains", 90, 83, 82, 90, 83, true, 0, 100},
      {"never moves the bar backwards", 10, 83, 40, 7, 40, true, 51, 12},
      {"maximum 0 shows 0%", 10, 0, 0, 7, 0, true, 0, 0},
      {"maximum 0 and time 0", 0, 0, 0, 7, 0, false, 0, 0},
      {"negative time moves nothing", -0.04, 83, 5, 7, 5, false, 0, 0},
      {"time not a number moves nothing", std::nan(""), 83, 5, 7, 5, false, 0, 0},
      {"infinite time moves nothing", std::numeric_limits<double>::infinity(), 83, 5, 7, 5, false, 0, 0},
      {"remaining time beyond int32 is capped", 0.001, 3725, 0, 1000, 0.001f, true,
       std::numeric_limits<int32_t>::max(), 0},
  };
  // Whether the bar fills depends on the rounded percentage: 83.04 of 83 is 100.05, rounds to
  // 100.0 and leaves the bar at 82, while 83.1 is 100.12, rounds to 100.1 and sets it to 83.
  for (const auto& c : cases) {
    const ProgressUpdate u = ComputeProgress(c.t, c.max, c.bar, c.elapsed);
    EXPECT_EQ(u.barValue, c.barAfter) << c.name;
    EXPECT_EQ(u.ratesShown, c.ratesShown) << c.name;
    // Where no rates are shown, the table's zeros for remaining time and percentage are only
    // fillers and are not compared.
    if (c.ratesShown) {
      EXPECT_EQ(u.remainingSeconds, c.remaining) << c.name;
      EXPECT_DOUBLE_EQ(u.percent, c.percent) << c.name;
    }
  }
}

TEST(ComputeProgress, NeverFailsAndKeepsItsPromisesOnAnyInput) {
  // A fixed seed, so that a failure comes back on the next run.
  std::mt19937_64 random(20240601);
  const double specials[] = {0.0, -0.0, 1e-300, -1.0, 1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::nan(""), 83.0, 0.005};
  std::uniform_real_distribution<double> wide(-1e6, 1e6);
  std::uniform_int_distribution<int> pick(0, 12);
  std::uniform_int_distribution<int32_t> elapsed(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
  for (int i = 0; i < 200000; ++i) {
    const int which = pick(random);
    // pick gives 0 to 12: the first ten values index the ten specials, the other three take a
    // random time. A special added to the array needs this limit and pick's range changed with it.
    const double t = which < 10 ? specials[which] : wide(random);
    const float max = static_cast<float>(pick(random) < 3 ? 0.0 : std::fabs(wide(random)));
    const float bar = static_cast<float>(std::fabs(wide(random)));
    // Elapsed times may be negative or huge. A large one divided by the special 1e-300 exceeds the
    // range of double, so the rate can become infinite.
    const ProgressUpdate u = ComputeProgress(t, max, bar, pick(random) < 6 ? elapsed(random) : pick(random));
    ASSERT_GE(u.barValue, bar) << t << " " << max;
    // The starting bar is drawn independently of max and may already lie above it. Only a bar that
    // has moved has to stay within the maximum.
    ASSERT_TRUE(u.barValue == bar || u.barValue <= max) << t << " " << max;
    // Holds in both directions: even 1e-300 shows rates, while zero, negative, infinite and NaN
    // times show none.
    ASSERT_EQ(u.ratesShown, std::isfinite(t) && t > 0) << t;
    if (u.ratesShown) {
      ASSERT_GE(u.percent, 0) << t << " " << max;
      ASSERT_LE(u.percent, 100) << t << " " << max;
    }
  }
}

// The times one piece of console text completes, applied in order: the newest
// time shows, the bar keeps its highest value, and the rates are those of the
// last time that showed rates.
TEST(ApplyProgressTimes, AppliesTheTimesInOrder) {
  const ProgressView newer = ApplyProgressTimes({10, 20.5}, 83, 0, 7);
  EXPECT_EQ(newer.lastTime, 20.5);
  EXPECT_EQ(newer.barValue, 20.5f);
  ASSERT_TRUE(newer.rates.has_value());
  EXPECT_DOUBLE_EQ(newer.rates->percent, 24.7);
  EXPECT_EQ(newer.rates->remainingSeconds, 21);

  // An older time after a newer one shows, but the bar stays.
  const ProgressView older = ApplyProgressTimes({20.5, 10}, 83, 0, 7);
  EXPECT_EQ(older.lastTime, 10);
  EXPECT_EQ(older.barValue, 20.5f);
  ASSERT_TRUE(older.rates.has_value());
  // The percentage follows the last time, 10 / 83, and so falls back to 12 although the bar stays
  // at 20.5.
  EXPECT_DOUBLE_EQ(older.rates->percent, 12);
}

TEST(ApplyProgressTimes, TimeZeroShowsZeroAndNothingElse) {
  // The 0 replaces the time shown, but the bar and the 12% still come from the 10 before it.
  const ProgressView zeroLast = ApplyProgressTimes({10, 0}, 83, 0, 7);
  EXPECT_EQ(zeroLast.lastTime, 0);
  EXPECT_EQ(zeroLast.barValue, 10);
  ASSERT_TRUE(zeroLast.rates.has_value());
  EXPECT_DOUBLE_EQ(zeroLast.rates->percent, 12);

  const ProgressView zeroOnly = ApplyProgressTimes({0}, 83, 10, 7);
  EXPECT_EQ(zeroOnly.lastTime, 0);
  EXPECT_EQ(zeroOnly.barValue, 10);
  EXPECT_FALSE(zeroOnly.rates.has_value());
}

// A piece of text that completes no progress line gives an empty list. lastTime and rates then
// stay unset, so that "no news" can be told from a time of 0.
TEST(ApplyProgressTimes, NoTimesChangeNothing) {
  const ProgressView view = ApplyProgressTimes({}, 83, 40, 7);
  EXPECT_FALSE(view.lastTime.has_value());
  EXPECT_EQ(view.barValue, 40);
  EXPECT_FALSE(view.rates.has_value());
}

TEST(ApplyProgressTimes, FirstTickNotYetAndTinyRatesShowNoRemainingTime) {
  // With 0 seconds elapsed the rate is 0, so the remaining time is 0 as well.
  const ProgressView beforeTick = ApplyProgressTimes({10}, 83, 0, 0);
  ASSERT_TRUE(beforeTick.rates.has_value());
  EXPECT_EQ(beforeTick.rates->remainingSeconds, 0);
  const ProgressView tinyRate = ApplyProgressTimes({250}, 300, 0, 1);  // rate 0.004 -> 0
  ASSERT_TRUE(tinyRate.rates.has_value());
  EXPECT_EQ(tinyRate.rates->remainingSeconds, 0);
  EXPECT_DOUBLE_EQ(tinyRate.rates->percent, 83.3);
}

TEST(ApplyProgressTimes, TimesAtAndBeyondTheMaximum) {
  const struct {
    double time;
    float barAfter;
  } cases[] = {{83.00, 50}, {83.04, 50}, {83.10, 83}};
  for (const auto& c : cases) {
    const ProgressView view = ApplyProgressTimes({c.time}, 83, 50, 7);
    ASSERT_TRUE(view.rates.has_value()) << c.time;
    EXPECT_DOUBLE_EQ(view.rates->percent, 100) << c.time;
    // At or past the end only the sign matters here; the ComputeProgress table expects exactly 0.
    EXPECT_LE(view.rates->remainingSeconds, 0) << c.time;
    EXPECT_EQ(view.barValue, c.barAfter) << c.time;
  }
}

// A maximum of 0 is what a source without a known duration gets. The time is still shown and rates
// are present, but the percentage is a plain 0 instead of 10 / 0, and the bar can't leave 0.
TEST(ApplyProgressTimes, ADurationOfZeroNeverDividesByZero) {
  const ProgressView view = ApplyProgressTimes({10}, 0, 0, 7);
  EXPECT_EQ(view.lastTime, 10);
  EXPECT_EQ(view.barValue, 0);
  ASSERT_TRUE(view.rates.has_value());
  EXPECT_EQ(view.rates->percent, 0);
  EXPECT_LE(view.rates->remainingSeconds, 0);
}

}  // namespace
}  // namespace vantreo
