/*
 * Lays out the cancel window with fixed positions: a message label above two equal buttons in one
 * row, whose captions are not set here but by LoadCancelDialog.
 */
#include "ui/cancel_question/cancel_question_model.h"

namespace vantreo {
namespace {

void Place(Control& c, const char* name, ControlKind kind, double l, double t, double w, double h) {
  c.name = name;
  c.kind = kind;
  c.container = "frmCancel";
  c.left = l;
  c.top = t;
  c.width = w;
  c.height = h;
}

}  // namespace

CancelQuestionModel::CancelQuestionModel() {
  window.name = "frmCancel";
  window.kind = ControlKind::Window;
  window.caption = "Vantreo";
  window.width = kClientWidth;
  window.height = kClientHeight;
  Place(lblMsg, "lblMsg", ControlKind::Label, 120, 120, 5055, 495);
  Place(cmdYes, "cmdYes", ControlKind::CommandButton, 1200, 840, 1335, 375);
  // cmdYes ends at 1200 + 1335 = 2535, which leaves a gap of 105 before this button.
  Place(cmdNo, "cmdNo", ControlKind::CommandButton, 2640, 840, 1335, 375);
}

}  // namespace vantreo
