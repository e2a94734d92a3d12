/*
 * Turns two sets of measured points into one percentage. BdRatePercent first has Usable reject
 * input the curve class cannot handle, then fits one LogRateCurve to each set and samples both at
 * the same qualities. The curves stay unchanged once built, so sampling order is free.
 */
#include "bench/profiles/bd_rate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vantreo::bench {
namespace {

// Must stay even: Simpson's rule takes the intervals in pairs.
constexpr int kSteps = 2000;  // of the integration over the common range

// log(rate) as a function of the quality, through every point: a monotone
// piecewise cubic (Fritsch and Carlson's slopes), which, unlike one
// polynomial through all the points, never swings past its points where
// a curve is nearly flat.
class LogRateCurve {
 public:
  // Needs at least two points, no two of equal quality, or the secants below break; nothing is
  // checked here.
  explicit LogRateCurve(std::vector<RatePoint> points) {
    std::sort(points.begin(), points.end(),
              [](const RatePoint& a, const RatePoint& b) { return a.qualityDb < b.qualityDb; });
    for (const RatePoint& point : points) {
      x_.push_back(point.qualityDb);
      y_.push_back(std::log(point.rate));
    }
    const std::size_t n = x_.size();
    std::vector<double> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) secant[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
    slope_.assign(n, 0);
    slope_[0] = secant[0];
    slope_[n - 1] = secant[n - 2];
    // Where neighbouring secants differ in sign or one is flat, a zero slope keeps the curve from
    // overshooting the point.
    for (std::size_t i = 1; i + 1 < n; ++i)
      slope_[i] = secant[i - 1] * secant[i] <= 0 ? 0 : (secant[i - 1] + secant[i]) / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (secant[i] == 0) {
        slope_[i] = slope_[i + 1] = 0;
        continue;
      }
      const double a = slope_[i] / secant[i], b = slope_[i + 1] / secant[i];
      // Secants 1 and 9 give slopes 1, 5, 9; in the first interval the length is about 5.1, so its
      // slopes shrink to about 0.59 and 2.94.
      if (const double length = std::hypot(a, b); length > 3) {
        slope_[i] = 3 / length * a * secant[i];
        slope_[i + 1] = 3 / length * b * secant[i];
      }
    }
  }

  double Low() const { return x_.front(); }
  double High() const { return x_.back(); }

  double At(double x) const {
    std::size_t i = static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin());
    // At the last point upper_bound returns the end; the clamp picks the last interval instead.
    i = std::clamp<std::size_t>(i, 1, x_.size() - 1) - 1;
    const double h = x_[i + 1] - x_[i];
    const double t = (x - x_[i]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y_[i] + (t3 - 2 * t2 + t) * h * slope_[i] + (-2 * t3 + 3 * t2) * y_[i + 1] +
           (t3 - t2) * h * slope_[i + 1];
  }

 private:
  std::vector<double> x_, y_, slope_;
};

bool Usable(const std::vector<RatePoint>& points) {
  if (points.size() < 2) return false;
  std::vector<double> qualities;
  for (const RatePoint& point : points) {
    // The negated comparison also rejects a NaN rate.
    if (!(point.rate > 0) || !std::isfinite(point.rate) || !std::isfinite(point.qualityDb)) return false;
    qualities.push_back(point.qualityDb);
  }
  std::sort(qualities.begin(), qualities.end());
  return std::adjacent_find(qualities.begin(), qualities.end()) == qualities.end();
}

}  // namespace

std::optional<double> BdRatePercent(const std::vector<RatePoint>& reference, const std::vector<RatePoint>& tested) {
  if (!Usable(reference) || !Usable(tested)) return std::nullopt;
  const LogRateCurve referenceCurve(reference), testedCurve(tested);
  const double low = std::max(referenceCurve.Low(), testedCurve.Low());
  const double high = std::min(referenceCurve.High(), testedCurve.High());
  // Curves that meet at a single quality are refused too, since the mean divides by the width.
  if (!(high > low)) return std::nullopt;
  // The mean of the difference of the log rates over the common range, by
  // Simpson's rule.
  const double step = (high - low) / kSteps;
  double sum = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const double x = low + step * i;
    const double weight = i == 0 || i == kSteps ? 1 : (i % 2 == 1 ? 4 : 2);
    sum += weight * (testedCurve.At(x) - referenceCurve.At(x));
  }
  const double meanDifference = sum * step / 3 / (high - low);
  // A mean difference of 0.0953 gives exp 1.10, so +10 %.
  return (std::exp(meanDifference) - 1) * 100;
}

}  // namespace vantreo::bench
