#pragma once
// The cancel question: the small window that asks whether the batch stops,
// as typed state, and where its controls lie in twips.

#include <string>

#include "ui/window/twip_box.h"
#include "ui/window/window_place.h"

namespace vantreo {

struct CancelQuestionState {
  bool shown = false;  // the question is open
  std::string title = "Vantreo";
  std::string message, yes, no;
  WindowPlace place;
};

// The question's client area and the boxes of lblMsg, cmdYes and cmdNo on it.
struct CancelQuestionLayout {
  static constexpr double kWidth = 5310;
  static constexpr double kHeight = 1290;
  static constexpr TwipBox kMessage{120, 120, 5055, 495};
  static constexpr TwipBox kYes{1200, 840, 1335, 375};
  static constexpr TwipBox kNo{2640, 840, 1335, 375};
};

}  // namespace vantreo
