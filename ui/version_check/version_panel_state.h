#pragma once
// The panel of the version check, frameCheckVersion, as typed state.

#include <string>

#include "ui/window/tone.h"

namespace vantreo {

struct VersionPanelLooks {
  bool shown = false;
  std::string message;
  Tone tone = Tone::Normal;
  bool offerDownload = false;  // the button that gets the newer version
  bool waiting = false;        // the check's time-out runs
};

}  // namespace vantreo
