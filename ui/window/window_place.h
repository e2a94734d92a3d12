#pragma once
// Where a top-level window lies, in twips.

namespace vantreo {

// A top-level window's place and its outer frame as the window system
// reports it.
struct WindowPlace {
  double left = 0, top = 0;
  double frameWidth = 0, frameHeight = 0;
};

// A top-level window's outer frame as the window system reports it.
struct FrameGeometry {
  double left = 0, top = 0, width = 0, height = 0;
};

}  // namespace vantreo
