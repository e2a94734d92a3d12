#pragma once
// Twips are the unit of every position and size in the window models; at 96 dpi
// 15 twips make one pixel (Qt scales device-independent pixels for high dpi).

#include <cmath>

namespace vantreo {

inline constexpr double kTwipsPerPixel = 15.0;

inline int PixelsFromTwips(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline double TwipsFromPixels(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace vantreo
