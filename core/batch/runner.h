#pragma once
// Running one command for the batch: the platform starts the program (never
// through a shell) and reports its console text, standard output and error
// merged.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch/run_end.h"
#include "core/media/encoder_command.h"

namespace vantreo {

// Why a command could not be started, in the parts the error box shows.
struct CommandError {
  std::string description;
  std::string source;
  int number = 0;
  // Where a program given by its bare name was looked for, when it was found
  // nowhere: the program folder, then the folders of PATH.
  struct NotFound {
    std::string program;
    std::string programFolder;
    std::string searchPath;  // PATH as it was, ":"-separated
  };
  std::optional<NotFound> notFound = std::nullopt;
};

// Receives the events of one runner. A runner that has been stopped or
// released raises none afterwards.
class RunnerListener {
 public:
  virtual ~RunnerListener() = default;
  // A piece of the console text, cut anywhere but never inside a character.
  virtual void RunOutput(std::string_view piece) = 0;
  // Once, after all output: the console text (as a ReportBuffer keeps it)
  // and how the process ended (its exit status, or the signal that ended it).
  virtual void RunCompleted(const std::string& report, const RunEnd& end) = 0;
};

// Runs one command. Destroying a runner silences it and ends a command that
// still runs, with everything it started; a listener may destroy its runner
// from inside one of its events.
class Runner {
 public:
  virtual ~Runner() = default;
  // Starts the command and returns at once; an error when it cannot start
  // (then no event follows).
  virtual std::optional<CommandError> Run(const CommandLine& command) = 0;
  // Runs task once the command's process has ended, even when the runner is
  // released first; at once when no command runs. Whatever the command
  // writes is safe to remove from there on.
  virtual void WhenEnded(std::function<void()> task) = 0;
};

class RunnerFactory {
 public:
  virtual ~RunnerFactory() = default;
  virtual std::unique_ptr<Runner> CreateRunner(RunnerListener& listener) = 0;
};

}  // namespace vantreo
