#pragma once
// How a command of the batch ended: its exit status, or the signal that
// ended it, with the system's name for it.

#include <optional>
#include <string>

namespace vantreo {

struct EndingSignal {
  int number = 0;
  // "SIGKILL"; the system's description of the signal where it has no name.
  std::string name;
  bool operator==(const EndingSignal&) const = default;
};

struct RunEnd {
  int exitStatus = 0;                  // -1 when a signal ended it
  std::optional<EndingSignal> signal;  // the signal that ended it, when one did
  bool operator==(const RunEnd&) const = default;
};

// "exit status 1", or "killed by signal 9 (SIGKILL)".
std::string RunEndText(const RunEnd& end);

// "killed by signal 9 (SIGKILL)".
std::string SignalText(const EndingSignal& signal);

}  // namespace vantreo
