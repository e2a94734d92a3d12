#include "bench/profiles/bd_rate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vantreo::bench {
namespace {

// Qualities as x = (quality - centre) / scale, so that the powers of the fit
// stay near 1 and its equations well conditioned.
struct Axis {
  double centre = 0;
  double scale = 1;
  double X(double qualityDb) const { return (qualityDb - centre) / scale; }
};

// The coefficients c[0] + c[1] x + c[2] x^2 + ... of the least-squares fit of
// log(rate) over x; nothing when the system is singular.
std::optional<std::vector<double>> FitLogRate(const std::vector<RatePoint>& points, std::size_t degree,
                                              const Axis& axis) {
  const std::size_t n = degree + 1;
  // The normal equations A c = b, with A[i][j] = sum q^(i+j), b[i] = sum q^i log r.
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
  for (const RatePoint& point : points) {
    const double logRate = std::log(point.rate);
    const double x = axis.X(point.qualityDb);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) a[i][j] += std::pow(x, static_cast<double>(i + j));
      a[i][n] += std::pow(x, static_cast<double>(i)) * logRate;
    }
  }
  // Gaussian elimination with partial pivoting.
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < n; ++row)
      if (std::abs(a[row][column]) > std::abs(a[pivot][column])) pivot = row;
    if (std::abs(a[pivot][column]) < 1e-12) return std::nullopt;
    std::swap(a[column], a[pivot]);
    for (std::size_t row = 0; row < n; ++row) {
      if (row == column) continue;
      const double factor = a[row][column] / a[column][column];
      for (std::size_t k = column; k <= n; ++k) a[row][k] -= factor * a[column][k];
    }
  }
  std::vector<double> coefficients(n);
  for (std::size_t i = 0; i < n; ++i) coefficients[i] = a[i][n] / a[i][i];
  return coefficients;
}

// The integral of the polynomial from low to high.
double Integral(const std::vector<double>& coefficients, double low, double high) {
  double sum = 0;
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    const double power = static_cast<double>(i + 1);
    sum += coefficients[i] * (std::pow(high, power) - std::pow(low, power)) / power;
  }
  return sum;
}

bool Usable(const std::vector<RatePoint>& points) {
  if (points.size() < 2) return false;
  std::vector<double> qualities;
  for (const RatePoint& point : points) {
    if (!(point.rate > 0) || !std::isfinite(point.qualityDb)) return false;
    qualities.push_back(point.qualityDb);
  }
  std::sort(qualities.begin(), qualities.end());
  return std::adjacent_find(qualities.begin(), qualities.end()) == qualities.end();
}

std::pair<double, double> QualityRange(const std::vector<RatePoint>& points) {
  const auto [low, high] = std::minmax_element(points.begin(), points.end(), [](const RatePoint& a, const RatePoint& b) {
    return a.qualityDb < b.qualityDb;
  });
  return {low->qualityDb, high->qualityDb};
}

}  // namespace

std::optional<double> BdRatePercent(const std::vector<RatePoint>& reference, const std::vector<RatePoint>& tested) {
  if (!Usable(reference) || !Usable(tested)) return std::nullopt;
  const auto [referenceLow, referenceHigh] = QualityRange(reference);
  const auto [testedLow, testedHigh] = QualityRange(tested);
  const double low = std::max(referenceLow, testedLow);
  const double high = std::min(referenceHigh, testedHigh);
  if (!(high > low)) return std::nullopt;
  const Axis axis{(low + high) / 2, (high - low) / 2};
  const auto fit = [&axis](const std::vector<RatePoint>& points) {
    return FitLogRate(points, std::min<std::size_t>(3, points.size() - 1), axis);
  };
  const std::optional<std::vector<double>> referenceFit = fit(reference);
  const std::optional<std::vector<double>> testedFit = fit(tested);
  if (!referenceFit || !testedFit) return std::nullopt;
  // Over the common range, which is x from -1 to 1.
  const double meanDifference = (Integral(*testedFit, -1, 1) - Integral(*referenceFit, -1, 1)) / 2;
  return (std::exp(meanDifference) - 1) * 100;
}

}  // namespace vantreo::bench
