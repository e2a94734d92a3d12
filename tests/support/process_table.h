#pragma once
// The system's process table as /proc shows it, read safely while processes
// come and go: a file of a process that ends between the opening and the
// reading reads as empty, never as an error.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantreo::test {

// The text of a file of /proc; empty when it cannot be read.
std::string ReadProcFile(const std::filesystem::path& path);

// One process as /proc shows it.
struct ProcessState {
  int pid = 0;
  int parent = 0;
  std::string name;  // the kernel's short name ("comm")
  char state = '?';
  unsigned long flags = 0;
  unsigned long long startTime = 0;  // clock ticks after boot: with the pid, names the process
  bool killPending = false;          // SIGKILL is on its way
};

// The process with that id; nothing when there is none.
std::optional<ProcessState> ReadProcess(int pid);

// Processes whose parent is parent and whose name is name.
std::vector<ProcessState> ChildrenNamed(int parent, const std::string& name);

// Every process whose parent is parent.
std::vector<ProcessState> ChildrenOf(int parent);

// Processes other than this one whose command line holds text.
std::vector<int> ProcessesMentioning(const std::string& text);

// Whether any process holds path open.
bool AnyProcessHasOpen(const std::filesystem::path& path);

}  // namespace vantreo::test
