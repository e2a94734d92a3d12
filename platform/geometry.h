#pragma once
// Window positions and sizes between the models (twips) and Qt (pixels).

#include <QRect>
#include <QWidget>

#include "ui/controls.h"
#include "ui/twips.h"

namespace vantreo {

inline int Px(double twips) { return PixelsFromTwips(twips); }

// Reads a top-level window's frame, as the window system reports it, into its
// model.
inline void ReadFrameGeometry(const QWidget& window, WindowControl& model) {
  const QRect frame = window.frameGeometry();
  model.left = TwipsFromPixels(frame.x());
  model.top = TwipsFromPixels(frame.y());
  model.frameWidth = TwipsFromPixels(frame.width());
  model.frameHeight = TwipsFromPixels(frame.height());
}

}  // namespace vantreo
