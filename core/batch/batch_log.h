#pragma once
// The log of a batch: a plain text file in the log folder, for the user who
// wants to know what happened and for a bug report. It holds the request,
// every command the batch ran as its argument list, when each ended and how,
// and each file's outcome with its reason and the last lines of the
// encoder's report. It hears the batch's events before the batch's own
// listener does, so the window and the command line get the same log. A log
// that cannot be written is given up quietly: the batch goes on, and the log
// is named nowhere.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/batch_events.h"
#include "core/batch/batch_steps.h"
#include "core/batch/log_files.h"
#include "core/media/encoder_command.h"

namespace vantreo {

// The last lines of an encoder's report worth reading: split at line feeds
// and carriage returns, blank lines left out, and of several progress lines
// in a row only the last; at most count lines.
std::vector<std::string> ReportTail(std::string_view report, std::size_t count);

// A text between double quotes, escaped so that it reads back as exactly its
// bytes: quotes and backslashes behind a backslash, control characters and
// bytes that are no UTF-8 as "\xHH".
std::string QuotedText(std::string_view bytes);

// The command as the log shows it: the program, then each argument, one
// quoted text per line with the given indent (no line feed after the last).
std::string CommandLines(const CommandLine& command, std::string_view indent);

class BatchLog : public BatchListener {
 public:
  // The lines of an encoder's report kept with a file's outcome.
  static constexpr std::size_t kReportLines = 20;

  explicit BatchLog(const BatchSteps& batch);
  ~BatchLog() override;
  BatchLog(const BatchLog&) = delete;
  BatchLog& operator=(const BatchLog&) = delete;

  // The log of the latest batch when it has been written so far without a
  // fault; empty when that batch has none.
  const std::string& Path() const { return path_; }

  void AskExistingOutput(const std::string& output) override;
  void AskUnreadableSources(const std::vector<std::string>& sources) override;
  void BatchStarted(const std::vector<Job>& jobs) override;
  void SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) override;
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchStopped(StopReason reason, const std::string& path) override;
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override;
  void JobSkipped(const std::vector<Job>& jobs, std::size_t index) override;
  void JobRemoved(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchFinished(const std::vector<Job>& jobs) override;
  void CommandRefused(const CommandError& error) override;
  void CommandStarted(std::size_t job, bool information, const CommandLine& command) override;
  void CommandEnded(std::size_t job, bool information, const std::string& report, const RunEnd& end) override;
  // The run was stopped because it took longer than the batch allows.
  void CommandStopped(std::size_t job, bool information) override;
  // Nothing when no log is open.
  void Cancelled(const std::vector<Job>& jobs) override;

 private:
  void Open();
  // A record: the time since the start, the file it concerns, the text.
  void Record(std::optional<std::size_t> job, const std::string& text);
  // The file's outcome and reason, then its details; the tail of its
  // report is needed no more.
  void Outcome(std::size_t job);
  // What the encoder said of the file, and the tail of its latest report,
  // each on lines of their own; empty when there is neither.
  std::string Details(std::size_t job) const;
  // The closing record, then the file is closed.
  void End(const std::string& text);
  void Write(const std::string& text);
  // A write that failed: the file is removed and named nowhere.
  void GiveUp();

  const BatchSteps& batch_;
  LogFile file_;
  std::string path_;
  std::chrono::steady_clock::time_point start_;
  std::vector<std::vector<std::string>> tails_;  // per job: the tail of its latest report
};

}  // namespace vantreo
