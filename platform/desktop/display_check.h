#pragma once
// Whether the window has a display to go to, known before Qt is asked: Qt
// ends the program outright when its window system cannot be reached.

namespace vantreo {

// True when the window system Qt would use is there: a platform named by
// QT_QPA_PLATFORM that draws without a display server (offscreen, vnc, ...),
// an X display for xcb, a Wayland display for wayland; without
// QT_QPA_PLATFORM, an X or a Wayland display.
bool DisplayAvailable();

}  // namespace vantreo
