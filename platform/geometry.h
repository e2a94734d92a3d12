#pragma once
// Twips are the unit of every position and size in the window models; at 96 dpi
// 15 twips make one pixel, and Qt scales device-independent pixels for high dpi.

#include <QRect>
#include <QWidget>
#include <cmath>

#include "model/controls.h"

namespace vantreo {

inline constexpr double kTwipsPerPixel = 15.0;

inline int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline double Twips(int pixels) { return pixels * kTwipsPerPixel; }

// Reads a top-level window's frame, as the window system reports it, into its
// model.
inline void ReadFrameGeometry(const QWidget& window, WindowControl& model) {
  const QRect frame = window.frameGeometry();
  model.left = Twips(frame.x());
  model.top = Twips(frame.y());
  model.frameWidth = Twips(frame.width());
  model.frameHeight = Twips(frame.height());
}

}  // namespace vantreo
