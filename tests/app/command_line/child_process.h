#pragma once
// Runs a program as a child of the test with fork and exec (never a shell):
// its own argument vector and environment, standard input closed, standard
// output on a pipe, standard error on a pipe or on a pseudo-terminal, as
// another user when asked; what it writes is read as it comes, and the test
// may look at the running child between reads.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantreo::test {

struct ChildOptions {
  std::vector<std::string> arguments;    // after the program's name
  std::vector<std::string> environment;  // "NAME=value" entries; the whole environment
  std::string workingFolder;             // empty: the test's own
  // Standard error on a pseudo-terminal in raw mode (no line-feed
  // translation), so that the child sees a terminal.
  bool errorOnTerminal = false;
  // The width of that terminal in characters; 0 leaves the system's default.
  unsigned short terminalColumns = 0;
  // Run as this user and group (the test must be root).
  std::optional<uid_t> user;
  // Called about every 20 ms while the child runs, with its process id and
  // what it has written to standard error so far.
  std::function<void(pid_t, const std::string&)> whileRunning;
  // Kills the child when it has not ended by then.
  int timeoutMs = 600000;
};

struct ChildResult {
  int exitStatus = -1;  // -1 when it did not exit normally
  int signal = 0;       // the signal that ended it
  bool started = false;
  bool timedOut = false;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// program is a path, or a name looked for in the PATH of the environment.
ChildResult RunChild(const std::string& program, const ChildOptions& options);

// The current environment without the named variables, with the given
// entries ("NAME=value") added.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& without,
                                         const std::vector<std::string>& added);

}  // namespace vantreo::test
