// How long a run has taken and still needs: the one computation the window's
// times and the command line's bar share.

#include "core/progress/run_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>

namespace vantreo {
namespace {

// Checks the remaining-time estimate against a table and the elapsed-seconds count against fixed
// points in time. Each row carries the three arguments of RemainingSeconds and the whole seconds
// it must return, and the parameterized fixture turns every row into a test of its own.
struct RemainingCase {
  const char* name;
  double position, total, elapsed;
  std::int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RemainingCase; without it a row is printed as raw bytes.
void PrintTo(const RemainingCase& c, std::ostream* out) { *out << c.name; }

// A quarter done in 10 s costs 10 / 25 = 0.4 s per unit, and 75 units are left, so 30 s. Input
// that allows no estimate gives 0.
const RemainingCase kRemaining[] = {
    {"nothing done yet", 0, 100, 10, 0},
    {"half in ten seconds", 50, 100, 10, 10},
    {"a quarter", 25, 100, 10, 30},
    {"a sixth", 10, 60, 5, 25},
    {"the last second", 99, 100, 99, 1},
    {"done", 100, 100, 40, 0},
    {"past the total", 120, 100, 40, 0},
    {"a position below zero", -1, 100, 10, 0},
    {"a clock that went back", 50, 100, -1, 0},
    {"no time yet", 50, 100, 0, 0},
    {"position not a number", std::numeric_limits<double>::quiet_NaN(), 100, 10, 0},
    {"elapsed not a number", 50, 100, std::numeric_limits<double>::quiet_NaN(), 0},
    {"no overflow", 1e-9, 1e9, 1e9, std::numeric_limits<std::int32_t>::max()},
    // The seconds per unit of position are rounded to two places first.
    {"a fraction of a second", 20.5, 83, 7, 21},  // 0.34 * 62.5 = 21.25
    {"a rate below 0.005 is 0", 250, 300, 1, 0},
    {"a tie goes to the even 0.00", 200, 300, 1, 0},
    {"0.015 goes to the even 0.02", 200, 300, 3, 2},
};

class Remaining : public ::testing::TestWithParam<RemainingCase> {};

TEST_P(Remaining, IsTheRestAtTheSpeedSoFar) {
  const RemainingCase& c = GetParam();
  EXPECT_EQ(RemainingSeconds(c.position, c.total, c.elapsed), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Remaining, ::testing::ValuesIn(kRemaining));

TEST(ElapsedSeconds, CountsWholeSecondsAndNeverGoesBelowZero) {
  // Starting after the epoch keeps TimePoint::max() - start within the clock's range.
  const RunClock::TimePoint start{std::chrono::seconds(1000)};
  EXPECT_EQ(ElapsedSeconds(start, start), 0);
  EXPECT_EQ(ElapsedSeconds(start, start + std::chrono::milliseconds(999)), 0);
  EXPECT_EQ(ElapsedSeconds(start, start + std::chrono::milliseconds(65500)), 65);
  EXPECT_EQ(ElapsedSeconds(start, start - std::chrono::seconds(5)), 0);
  // The difference has more seconds than 32 bits hold, so the result stops at the maximum instead
  // of wrapping.
  EXPECT_EQ(ElapsedSeconds(start, RunClock::TimePoint::max()), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace vantreo
