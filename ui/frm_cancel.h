#pragma once
// The small cancel confirmation window.

#include <vector>

#include "ui/controls.h"

namespace vantreo {

struct FrmCancelModel {
  FrmCancelModel();

  WindowControl window;  // title "Vantreo"; width/height: the client area
  bool shown = false;
  Control lblMsg;
  Control cmdYes;
  Control cmdNo;

  std::vector<Control*> Controls() { return {&lblMsg, &cmdYes, &cmdNo}; }

  static constexpr double kClientWidth = 5310;
  static constexpr double kClientHeight = 1290;
};

}  // namespace vantreo
