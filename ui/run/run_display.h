#pragma once
// What the main window shows of a batch: the status and what a running batch
// locks, the progress display, and each queued file's status.

#include <string>
#include <vector>

#include "ui/window/tone.h"

namespace vantreo {

// The status of the run and what it locks.
struct RunLooks {
  // A batch runs: the inputs are locked, Cancel takes Convert's place and
  // the elapsed time ticks.
  bool converting = false;
  std::string status;
  Tone statusTone = Tone::Normal;
  // The link that opens a finished batch's destination folder.
  bool destinationLink = false;
  // Where each queued file stands in the batch, by the queue's rows; empty
  // texts (or none at all) when no batch speaks of the queue as it is.
  std::vector<std::string> fileStatuses;
};

// The progress display of the file followed, or of the whole batch.
struct ProgressLooks {
  double barMax = 100, barValue = 0;
  std::string percent = "0%";
  std::string elapsed = "00:00:00";
  std::string remaining = "00:00:00";
  // The window's title ends with " - " and the percentage.
  bool percentInTitle = false;
  // The latest progress time the encoder printed, in seconds; kept, not shown.
  std::string lastTime;
};

}  // namespace vantreo
