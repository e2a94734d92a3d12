#include "core/media/frame_size.h"

#include <algorithm>

#include "core/text/rounding.h"

namespace vantreo {
namespace {

constexpr int kMaxSide = 480;
constexpr double kMaxRate = 30;

// One less keeps an odd side within the limit. A side never drops below 2.
int EvenSide(double side) {
  int whole = static_cast<int>(side);
  if (whole % 2 != 0) --whole;
  return std::max(whole, 2);
}

// The shorter side when the longer one is brought down to the limit.
double ScaledSide(int longer, int shorter) {
  const double ratio = RoundHalfEven(static_cast<double>(longer) / shorter, 2);
  return RoundHalfEven(kMaxSide / ratio, 0);
}

}  // namespace

std::optional<FrameSize> OutputFrameSize(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  if (width > height) {
    if (width <= kMaxSide) return FrameSize{EvenSide(width), EvenSide(height)};
    return FrameSize{kMaxSide, EvenSide(ScaledSide(width, height))};
  }
  if (height <= kMaxSide) return FrameSize{EvenSide(width), EvenSide(height)};
  return FrameSize{EvenSide(ScaledSide(height, width)), kMaxSide};
}

bool CapsFrameRate(double frameRate) { return frameRate > kMaxRate; }

}  // namespace vantreo
