#pragma once
// The cancel question: the small window that asks whether the batch stops.

#include <vector>

#include "ui/controls.h"

namespace vantreo {

struct CancelQuestionModel {
  CancelQuestionModel();

  WindowControl window;  // title "Vantreo"; width/height: the client area
  bool shown = false;    // the question is open
  Control lblMsg;
  Control cmdYes;
  Control cmdNo;

  std::vector<Control*> Controls() { return {&lblMsg, &cmdYes, &cmdNo}; }

  static constexpr double kClientWidth = 5310;
  static constexpr double kClientHeight = 1290;
};

}  // namespace vantreo
