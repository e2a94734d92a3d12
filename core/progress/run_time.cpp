/*
 * Turns clock readings and encoding positions into whole seconds, cutting off fractions and
 * clamping at the 32-bit limit instead of overflowing.
 */
#include "core/progress/run_time.h"

#include <cmath>
#include <limits>

#include "core/text/rounding.h"

namespace vantreo {

std::int32_t ElapsedSeconds(RunClock::TimePoint start, RunClock::TimePoint now) {
  if (now <= start) return 0;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
  if (seconds >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(seconds);
}

std::int32_t RemainingSeconds(double position, double total, double elapsedSeconds) {
  // The negated comparisons also catch NaN, which fails every comparison and so gives 0.
  if (!(position > 0) || !(elapsedSeconds >= 0) || !(total > position)) return 0;
  // At 30 of 100 after 10 seconds the rate is 0.33, and 70 * 0.33 = 23.1 gives 23.
  const double rate = RoundHalfEven(elapsedSeconds / position, 2);
  const double remaining = RoundDown((total - position) * rate);
  if (!(remaining < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(remaining);
}

}  // namespace vantreo
