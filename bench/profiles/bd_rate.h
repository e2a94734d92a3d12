#pragma once
// The Bjøntegaard delta rate between two rate-distortion curves: how many
// more (or, negative, fewer) bytes the tested encoder spends than the
// reference one for the same quality, averaged over the qualities both
// curves reach.

#include <optional>
#include <vector>

namespace vantreo::bench {

// One encoding of a clip: its bit rate (any unit, the same for every point)
// and its quality in decibels (PSNR, or SSIM as -10 log10(1 - SSIM)).
struct RatePoint {
  double rate = 0;
  double qualityDb = 0;
};

// The percentage by which the tested curve's rate differs from the
// reference's at equal quality: each curve's log rate is interpolated over
// the quality through its points (piecewise cubic and monotone, as the
// delta rate is reckoned where a single polynomial would overshoot), the
// difference of the two is averaged over the qualities both curves span,
// and turned back into a ratio. Nothing when a curve has fewer than two
// points, a rate is not positive, two points of a curve share their
// quality, or the curves' qualities do not overlap.
std::optional<double> BdRatePercent(const std::vector<RatePoint>& reference, const std::vector<RatePoint>& tested);

}  // namespace vantreo::bench
