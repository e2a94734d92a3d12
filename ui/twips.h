#pragma once
// Twips are the unit of every position and size in the window models: 1/1440
// inch. They become pixels at the logical DPI the desktop draws its fonts at,
// so that a larger system font enlarges the boxes with their text: 15 twips a
// pixel at 96 DPI, 10 at 144, 7.5 at 192. The pixels are Qt's device-
// independent ones, so Qt's own screen scaling still applies on top.

namespace vantreo {

inline constexpr double kTwipsPerInch = 1440;
// The DPI the layout was drawn at, taken when a desktop reports none.
inline constexpr double kDesignDpi = 96;

// A box in pixels, relative to its container.
struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

class TwipScale {
 public:
  explicit TwipScale(double fontDpi = kDesignDpi);

  double TwipsPerPixel() const { return twipsPerPixel_; }
  // A position or a length on its own, to the nearest pixel.
  int Pixels(double twips) const;
  double Twips(int pixels) const { return pixels * twipsPerPixel_; }
  // A box whose edges are each rounded to the nearest pixel, and whose size
  // is what lies between them: boxes that touch or lie apart in twips still
  // do so in pixels, as rounding never changes the order of two edges.
  PixelRect Rect(double left, double top, double width, double height) const;

 private:
  double twipsPerPixel_;
};

}  // namespace vantreo
