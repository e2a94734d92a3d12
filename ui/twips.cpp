/*
 * Turns twips into whole pixels through one ratio fixed at construction.
 */
#include "ui/twips.h"

#include <cmath>

namespace vantreo {

TwipScale::TwipScale(double fontDpi) : twipsPerPixel_(kTwipsPerInch / (fontDpi > 0 ? fontDpi : kDesignDpi)) {}

int TwipScale::Pixels(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixel_)); }

// At 15 twips a pixel, left 10 and width 10 put both edges at pixel 1, giving width 0.
PixelRect TwipScale::Rect(double left, double top, double width, double height) const {
  const int x = Pixels(left), y = Pixels(top);
  return {x, y, Pixels(left + width) - x, Pixels(top + height) - y};
}

}  // namespace vantreo
