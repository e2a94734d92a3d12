/*
 * Copies six outputs of a Program into one value, so that a test can take it before and after a
 * step and compare everything in a single check.
 */
#pragma once
// Everything the progress tracker writes, for comparing two runs.

#include <ostream>
#include <string>

#include "model/program.h"

namespace vantreo::testing {

struct ProgressDisplay {
  std::string txtTime;
  float bar = 0;
  std::string remaining;
  std::string percent;
  std::string title;
  std::string pending;

  static ProgressDisplay Of(const Program& p) {
    // Filled by position: nearly all members are strings, so a swapped pair would still compile.
    return {p.form.txtTime.caption, p.form.pBar.value, p.form.lblTimeR.caption,
            p.form.lblPercent.caption, p.form.window.caption, p.progress.PendingProgressText};
  }
  bool operator==(const ProgressDisplay&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProgressDisplay& d) {
  // Pending text is printed only as its size, since it may hold carriage returns.
  return out << "{txtTime=" << d.txtTime << " bar=" << d.bar << " remaining=" << d.remaining
             << " percent=" << d.percent << " title=" << d.title << " pending=" << d.pending.size()
             << " bytes}";
}

}  // namespace vantreo::testing
