/*
 * Turns a run's end into text; a signal, when present, takes precedence over the exit status.
 */
#include "core/batch/run_end.h"

namespace vantreo {

std::string SignalText(const EndingSignal& signal) {
  return "killed by signal " + std::to_string(signal.number) + " (" + signal.name + ")";
}

std::string RunEndText(const RunEnd& end) {
  return end.signal ? SignalText(*end.signal) : "exit status " + std::to_string(end.exitStatus);
}

}  // namespace vantreo
