#pragma once
// Shows a batch in the main window: keeps the run state and is the one
// writer of the run's looks, the progress display and each queued file's
// status; asks the batch's questions and shows its messages. The window
// around it hears, through the callbacks, what it must do beyond these parts.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/i18n/text_lookup.h"
#include "core/progress/run_time.h"
#include "ui/ports.h"
#include "ui/run/run_display.h"
#include "ui/run/run_state.h"
#include "ui/window/window_parts.h"

namespace vantreo {

// What the window hears from the batch's view.
struct BatchViewCallbacks {
  // The parts of the window an event changed.
  std::function<void(WindowParts)> changed;
  // A queue row whose status alone changed (the part QueueRows).
  std::function<void(std::size_t row)> rowChanged;
  // The batch asked a question: the window shows it with AnswerQuestion on
  // the event loop's next turn, once the batch's step has been heard.
  std::function<void()> askLater;
  // The batch has ended, with how many files it converted.
  std::function<void(std::size_t converted)> ended;
};

class BatchView : public BatchListener {
 public:
  // batch is the batch shown (its jobs, its progress and its log, which the
  // failure message names), used only once its events come.
  BatchView(RunLooks& run, ProgressLooks& progress, const TextLookup& texts, Desktop& desktop, RunClock& clock,
            const Batch& batch, BatchViewCallbacks callbacks);

  const RunState& State() const { return state_; }

  // Shows the question the batch asked last and gives the batch the user's answer.
  void AnswerQuestion(Batch& batch);
  // The queue changed while no batch runs: the rows no longer show the
  // batch's files, and their statuses and the destination link go.
  void QueueEdited(std::size_t rows);
  // The job a queue row shows while the batch runs: the rows are the batch's
  // files that were not removed, in order.
  std::optional<std::size_t> JobOfRow(std::size_t row) const;
  // The job a queue row shows while the rows show a batch's files, running
  // or ended.
  std::optional<std::size_t> ShownJob(std::size_t row) const;
  // The language changed: the status follows it.
  void Relabel();
  // The one-second ticker: the elapsed time, read from the clock.
  void Tick();
  // The user cancelled the batch (or the system ended the program).
  void ShowCancelledRun();
  // The request was refused before any batch began (an empty queue): the
  // statuses of an earlier batch go.
  void ClearStatuses();

  void AskExistingOutput(const std::string& output) override;
  void AskUnreadableSources(const std::vector<std::string>& sources) override;
  void BatchStarted(const std::vector<Job>& jobs) override;
  void SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) override;
  void EncodingStarted(const std::vector<Job>& jobs, std::size_t index) override;
  void EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) override;
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchStopped(StopReason reason, const std::string& path) override;
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override;
  void JobRemoved(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchFinished(const std::vector<Job>& jobs) override;
  void CommandRefused(const CommandError& error) override;

 private:
  // Seconds since the elapsed time began.
  std::int32_t Elapsed() const;
  void Message(const std::string& text);
  // Every row's status from the batch's jobs, or none when no batch speaks
  // of the queue as it is.
  void ShowFileStatuses(const std::vector<Job>& jobs);
  // The status of the one file whose encoder moved on; the part it changed.
  WindowParts ShowFileStatus(const std::vector<Job>& jobs, std::size_t index);
  // The progress display and the file counter of the whole batch.
  WindowParts ParseProgress(std::optional<double> lastTime = std::nullopt);
  // The file counter: the files done of all of them; the part it changed.
  WindowParts ShowCounter();
  // The status text of the run's phase, in the current language.
  void ShowPhase();
  void AskOverwrite(Batch& batch);
  bool AskConvertOthers();
  void ShowFailures(const std::vector<Job>& jobs, std::size_t count);
  std::size_t RowOf(std::size_t job) const;
  void End(std::size_t converted);

  RunLooks& run_;
  ProgressLooks& progress_;
  const TextLookup& texts_;
  Desktop& desktop_;
  RunClock& clock_;
  const Batch& batch_;
  BatchViewCallbacks callbacks_;
  RunState state_;
  enum class Question { ExistingOutput, UnreadableSources };
  Question question_ = Question::ExistingOutput;  // the question the batch asked last
  std::string output_;                            // the output it asked about
  std::vector<std::string> unreadable_;           // the sources it asked about
  // "Do the same for the other files": the answer given, for this batch.
  std::optional<OutputAnswer> answerForAll_;
  std::vector<std::size_t> shownJobs_;  // the jobs the queue's rows show, in order
};

}  // namespace vantreo
