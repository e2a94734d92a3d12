#pragma once
// Window positions and sizes between the models (twips) and Qt (pixels).

#include <QRect>
#include <QWidget>

#include "ui/main_window/main_window_controller.h"
#include "ui/twips.h"

namespace vantreo {

inline int Px(double twips) { return PixelsFromTwips(twips); }

// A top-level window's frame, as the window system reports it.
inline FrameGeometry FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  return {TwipsFromPixels(frame.x()), TwipsFromPixels(frame.y()), TwipsFromPixels(frame.width()),
          TwipsFromPixels(frame.height())};
}

}  // namespace vantreo
