#pragma once
// The runner of encoder commands: starts the program with its arguments as
// the very bytes given (never through a shell) and hands its merged console
// text to the listener as it arrives.

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/report_buffer.h"
#include "core/batch/runner.h"
#include "platform/processes/child_process.h"

namespace vantreo {

class QtRunner : public Runner {
 public:
  // programFolder is searched first for a program named without a "/".
  QtRunner(RunnerListener& listener, std::string programFolder);
  // Silences the runner and ends a command that still runs, with everything it started.
  ~QtRunner() override;
  QtRunner(const QtRunner&) = delete;
  QtRunner& operator=(const QtRunner&) = delete;

  std::optional<CommandError> Run(const CommandLine& command) override;
  void WhenEnded(std::function<void()> task) override;

 private:
  // The process may be released from inside one of its own signals (a completion
  // handler that replaces this runner), so it is deleted later by the event loop.
  struct LaterDeleter {
    void operator()(ChildProcess* process) const { process->deleteLater(); }
  };

  void OnReadyRead();
  void OnFinished();
  // Reads what the process wrote and returns the part that ends on a whole UTF-8
  // character; an incomplete sequence at the end waits for the next read.
  std::string ReadCompletePiece();
  void EndCommand();

  RunnerListener& listener_;
  std::string programFolder_;
  std::unique_ptr<ChildProcess, LaterDeleter> process_;
  // Context of the process connections: dropping it cuts them, so that no event
  // of an ended or released command gets through.
  std::unique_ptr<QObject> receiver_;
  ReportBuffer report_;
  std::string pending_;
  // Run once the process has ended; handed to the reaper with it.
  std::vector<std::function<void()>> whenEnded_;
};

class QtRunnerFactory : public RunnerFactory {
 public:
  explicit QtRunnerFactory(std::string programFolder);
  std::unique_ptr<Runner> CreateRunner(RunnerListener& listener) override;

 private:
  std::string programFolder_;
};

}  // namespace vantreo
