#pragma once
// Window positions and sizes between the models (twips) and Qt (pixels).

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "ui/main_window/main_window_controller.h"
#include "ui/twips.h"

namespace vantreo {

// The logical DPI Qt draws fonts in points at: the desktop's font DPI
// (Xft.dpi, QT_FONT_DPI), divided by the scaling Qt applies itself.
inline double FontDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : kDesignDpi;
}

inline QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// A top-level window's frame, as the window system reports it.
inline FrameGeometry FrameOf(const QWidget& window, const TwipScale& scale) {
  const QRect frame = window.frameGeometry();
  return {scale.Twips(frame.x()), scale.Twips(frame.y()), scale.Twips(frame.width()), scale.Twips(frame.height())};
}

}  // namespace vantreo
