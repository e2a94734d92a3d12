#pragma once
// Shows a batch in the main window: keeps the run state, and derives from it
// the run's looks, the file counter, the progress and each file's status;
// asks the questions and shows the messages, and the how-to page after a
// finished batch.

#include <functional>
#include <optional>
#include <string>

#include "core/batch/batch.h"
#include "core/i18n/text_lookup.h"
#include "core/progress/run_time.h"
#include "ui/main_window/file_list_message.h"
#include "ui/main_window/main_window_state.h"
#include "ui/main_window/run_state.h"
#include "ui/main_window/window_parts.h"
#include "ui/ports.h"

namespace vantreo {

class BatchView : public BatchListener {
 public:
  // siteBaseUrl is read when the how-to page opens; batch is the batch shown
  // (its jobs and its log, which the failure message names), used only once
  // its events come; changed is called with the parts of the window every
  // event changed, rowChanged with each queue row whose status alone changed
  // (the part QueueRows); askLater is called when the batch asks a question,
  // which the window shows with AnswerQuestion once the batch's step has
  // returned.
  BatchView(MainWindowState& state, RunState& run, const TextLookup& texts, Desktop& desktop, RunClock& clock,
            const std::string& siteBaseUrl, const Batch& batch, std::function<void(WindowParts)> changed,
            std::function<void(std::size_t)> rowChanged, std::function<void()> askLater);

  // Shows the question the batch asked last and gives the batch the user's answer.
  void AnswerQuestion(Batch& batch);
  // The queue's rows show each file's status in the batch, or none when the
  // run is idle (no batch, or the queue changed since).
  void ShowFileStatuses(const std::vector<Job>& jobs);
  // The job a queue row shows while the batch runs: the rows are the batch's
  // files that were not removed, in order.
  std::optional<std::size_t> JobOfRow(std::size_t row) const;

  void AskExistingOutput(const std::string& output) override;
  void AskUnreadableSources(const std::vector<std::string>& sources) override;
  void BatchStarted(const std::vector<Job>& jobs) override;
  void SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) override;
  void JobRemoved(const std::vector<Job>& jobs, std::size_t index) override;
  void EncodingStarted(const std::vector<Job>& jobs, std::size_t index) override;
  void EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) override;
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchStopped(StopReason reason, const std::string& path) override;
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchFinished(const std::vector<Job>& jobs) override;
  void CommandRefused(const CommandError& error) override;

  // Seconds since the elapsed time began.
  std::int32_t Elapsed() const;
  // Seconds since the batch began.
  std::int32_t BatchElapsed() const;

 private:
  void Message(const std::string& text);
  // The status of the one file whose encoder moved on; the part it changed.
  WindowParts ShowFileStatus(const std::vector<Job>& jobs, std::size_t index);
  WindowParts StartWholeBatch();
  // The whole batch's counter, as files end or join.
  WindowParts ShowBatchCounter();
  // The queue row of a job the rows show.
  std::size_t RowOf(std::size_t job) const;
  OutputAnswer AskOverwrite();
  bool AskConvertOthers();
  void ShowFailures(const std::vector<Job>& jobs, std::size_t count);

  MainWindowState& state_;
  RunState& run_;
  const TextLookup& texts_;
  Desktop& desktop_;
  RunClock& clock_;
  const std::string& siteBaseUrl_;
  const Batch& batch_;
  std::function<void(WindowParts)> changed_;
  std::function<void(std::size_t)> rowChanged_;
  std::function<void()> askLater_;
  enum class Question { ExistingOutput, UnreadableSources };
  Question question_ = Question::ExistingOutput;  // the question the batch asked last
  std::string output_;                            // the output it asked about
  std::vector<std::string> unreadable_;           // the sources it asked about
  bool firstEncoding_ = false;                    // no encoding run has begun in this batch yet
  std::vector<std::size_t> shownJobs_;            // the jobs the queue's rows show, in order
};

}  // namespace vantreo
