#pragma once
// A program run to its end as a child, with the CPU time of that process
// alone: its own threads, not the children it ran (the encoders), which a
// parent's accounting adds in.

#include <string>
#include <vector>

namespace vantreo::bench {

struct ChildRun {
  bool started = false;
  int exitStatus = -1;  // -1 when a signal ended it
  double wallSeconds = 0;
  double ownCpuSeconds = 0;  // user and system
};

// Runs arguments[0] (looked up on PATH) with the rest, its standard input,
// output and error on /dev/null.
ChildRun RunChild(const std::vector<std::string>& arguments);

}  // namespace vantreo::bench
