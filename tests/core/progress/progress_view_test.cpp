// What an encoded position does to the bar, the remaining time and the
// percentage: all three measure the position against the total.

#include "core/progress/progress_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace vantreo {
namespace {

// Remaining time is the distance left times the seconds spent per encoded second, that rate first
// rounded to two decimals with ties to even. In the worked example 7 / 10 = 0.70 and 73 * 0.70 =
// 51.1, expected as 51; at 3 / 200 = 0.015 the rate becomes 0.02, so 100 * 0.02 = 2. Percentage
// and remaining time follow t even where the bar stays at 40. In the last case 1000 / 0.001 * 3725
// is beyond int32, hence the cap.
TEST(ComputeProgress, FollowsTheRulesForBarRemainingTimeAndPercentage) {
  const struct {
    const char* name;
    double t;
    double max;
    double bar;
    double elapsed;
    double barAfter;
    bool ratesShown;
    int32_t remaining;
    double percent;
  } cases[] = {
      {"worked example", 10, 83, 0, 7, 10, true, 51, 12},
      {"a fraction of a second", 20.5, 83, 10, 7, 20.5, true, 21, 24.7},  // rate 0.34, 62.5 * 0.34 = 21.25
      {"time zero moves nothing", 0, 83, 5, 7, 5, false, 0, 0},
      {"before the first tick", 10, 83, 0, 0, 10, true, 0, 12},
      {"rate below 0.005 rounds to 0", 250, 300, 0, 1, 250, true, 0, 83.3},
      {"rate tie 0.005 goes to the even 0.00", 200, 300, 0, 1, 200, true, 0, 66.7},
      {"rate 0.015 goes to the even 0.02", 200, 300, 0, 3, 200, true, 2, 66.7},
      {"t equal to the maximum fills the bar", 83, 83, 82, 90, 83, true, 0, 100},
      {"t above the maximum, still 100.0 after rounding", 83.04, 83, 82, 90, 83, true, 0, 100},
      {"t above the maximum, 100.1 after rounding fills", 83.1, 83, 82, 90, 83, true, 0, 100},
      {"past the maximum nothing remains", 90, 83, 82, 90, 83, true, 0, 100},
      {"never moves the bar backwards", 10, 83, 40, 7, 40, true, 51, 12},
      {"maximum 0 shows 0%", 10, 0, 0, 7, 0, true, 0, 0},
      {"maximum 0 and time 0", 0, 0, 0, 7, 0, false, 0, 0},
      {"negative time moves nothing", -0.04, 83, 5, 7, 5, false, 0, 0},
      {"time not a number moves nothing", std::nan(""), 83, 5, 7, 5, false, 0, 0},
      {"infinite time moves nothing", std::numeric_limits<double>::infinity(), 83, 5, 7, 5, false, 0, 0},
      {"remaining time beyond int32 is capped", 0.001, 3725, 0, 1000, 0.001, true,
       std::numeric_limits<int32_t>::max(), 0},
  };
  for (const auto& c : cases) {
    const ProgressUpdate u = ComputeProgress(c.t, c.max, c.bar, c.elapsed);
    EXPECT_EQ(u.barValue, c.barAfter) << c.name;
    EXPECT_EQ(u.ratesShown, c.ratesShown) << c.name;
    // Without rates the table's remaining time and percentage are mere fillers and are not
    // compared.
    if (c.ratesShown) {
      EXPECT_EQ(u.remainingSeconds, c.remaining) << c.name;
      EXPECT_DOUBLE_EQ(u.percent, c.percent) << c.name;
    }
  }
}

TEST(ComputeProgress, NeverFailsAndKeepsItsPromisesOnAnyInput) {
  // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
  std::mt19937_64 random(20240601);
  const double specials[] = {0.0, -0.0, 1e-300, -1.0, 1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::nan(""), 83.0, 0.005};
  std::uniform_real_distribution<double> wide(-1e6, 1e6);
  std::uniform_int_distribution<int> pick(0, 12);
  std::uniform_int_distribution<int32_t> elapsed(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
  for (int i = 0; i < 200000; ++i) {
    const int which = pick(random);
    // The 10 must equal the number of specials: picks 0 to 9 index the array, 10 to 12 draw a wide
    // random value instead.
    const double t = which < 10 ? specials[which] : wide(random);
    // About 3 in 13 rounds use a maximum of 0, the case where a division by it would go wrong.
    const float max = static_cast<float>(pick(random) < 3 ? 0.0 : std::fabs(wide(random)));
    const float bar = static_cast<float>(std::fabs(wide(random)));
    // Elapsed time is either any int32, negative ones included, or a small value from 0 to 12.
    const ProgressUpdate u = ComputeProgress(t, max, bar, pick(random) < 6 ? elapsed(random) : pick(random));
    ASSERT_GE(u.barValue, bar) << t << " " << max;
    // The starting bar is drawn independently and may already exceed the maximum; it must then
    // stay as it is, so only a bar that moved is held to the maximum.
    ASSERT_TRUE(u.barValue == bar || u.barValue <= max) << t << " " << max;
    ASSERT_EQ(u.ratesShown, std::isfinite(t) && t > 0) << t;
    if (u.ratesShown) {
      // These comparisons are false for a value that is not a number, so they reject that too.
      ASSERT_GE(u.percent, 0) << t << " " << max;
      ASSERT_LE(u.percent, 100) << t << " " << max;
    }
  }
}

}  // namespace
}  // namespace vantreo
