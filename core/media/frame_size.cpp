#include "core/media/frame_size.h"

#include <algorithm>
#include <cmath>

#include "core/media/output_profile.h"
#include "core/text/rounding.h"

namespace vantreo {
namespace {

// One less keeps an odd side within the limit. A side never drops below 2.
int EvenSide(double side) {
  int whole = static_cast<int>(side);
  if (whole % 2 != 0) --whole;
  return std::max(whole, 2);
}

// The shorter side when the longer one is brought down to the limit.
double ScaledSide(int longer, int shorter, int longestSide) {
  const double ratio = RoundHalfEven(static_cast<double>(longer) / shorter, 2);
  return RoundHalfEven(longestSide / ratio, 0);
}

}  // namespace

std::optional<FrameSize> OutputFrameSize(int width, int height, int longestSide) {
  if (width <= 0 || height <= 0) return std::nullopt;
  if (width > height) {
    if (width <= longestSide) return FrameSize{EvenSide(width), EvenSide(height)};
    return FrameSize{longestSide, EvenSide(ScaledSide(width, height, longestSide))};
  }
  if (height <= longestSide) return FrameSize{EvenSide(width), EvenSide(height)};
  return FrameSize{EvenSide(ScaledSide(height, width, longestSide)), longestSide};
}

long long CodedArea(int width, int height) {
  return ((static_cast<long long>(width) + 15) / 16) * ((static_cast<long long>(height) + 15) / 16) * 256;
}

std::optional<FrameSize> SquarePixelFrameSize(double width, double height, int longestSide, long long maxCodedArea) {
  if (!(width >= 1) || !(height >= 1) || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
  const double longer = std::max(width, height);
  // The nearest even side, at least 2, never more than half a pixel longer
  // than the picture's side (an odd side within the limit loses one).
  const auto side = [](double length) {
    int even = 2 * static_cast<int>(std::lround(length / 2));
    if (even > length + 0.5) even -= 2;
    return std::max(2, even);
  };
  for (double limit = std::min<double>(longer, longestSide); limit >= 2; limit -= 2) {
    const double scale = limit / longer;
    const FrameSize size{side(width * scale), side(height * scale)};
    if (CodedArea(size.width, size.height) <= maxCodedArea) return size;
  }
  return FrameSize{2, 2};
}

}  // namespace vantreo
