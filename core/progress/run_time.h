#pragma once
// How long a run has taken and how long it still needs, for every display of
// progress: the window's times and the command line's bar.

#include <chrono>
#include <cstdint>

namespace vantreo {

// The clock runs are timed with; a port, so that tests can move it by hand.
class RunClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~RunClock() = default;
  virtual TimePoint Now() = 0;
};

// The machine's monotonic clock.
class SteadyRunClock : public RunClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
};

// Whole seconds from start to now; 0 when now lies before start.
std::int32_t ElapsedSeconds(RunClock::TimePoint start, RunClock::TimePoint now);

// Seconds still to go when position of total took elapsedSeconds: the rest at
// the speed so far, the seconds per unit of position rounded to two places (a
// tie to the even digit) and the product rounded down. 0 until something has
// been done, once the total is reached, and for an elapsed time below 0 or not
// a number; capped at the largest 32-bit value.
std::int32_t RemainingSeconds(double position, double total, double elapsedSeconds);

}  // namespace vantreo
