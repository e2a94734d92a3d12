#pragma once
// Shows a batch in the main window: keeps the run state, and derives from it
// the looks, the file counter and the progress; asks the questions and shows
// the messages, and the how-to page after a finished batch.

#include <functional>
#include <string>

#include "core/batch/batch.h"
#include "core/i18n/text_lookup.h"
#include "core/progress/run_time.h"
#include "ui/main_window/file_list_message.h"
#include "ui/main_window/main_window_model.h"
#include "ui/main_window/run_state.h"
#include "ui/ports.h"

namespace vantreo {

class BatchView : public BatchListener {
 public:
  // siteBaseUrl is read when the how-to page opens; changed is called after
  // every event that changed the looks; askLater is called when the batch
  // asks a question, which the window shows with AnswerQuestion once the
  // batch's step has returned; logPath gives the path of the batch's log
  // (empty without one), which the failure message names.
  BatchView(MainWindowModel& form, RunState& run, const TextLookup& texts, Desktop& desktop, RunClock& clock,
            const std::string& siteBaseUrl, std::function<void()> changed, std::function<void()> askLater,
            std::function<std::string()> logPath);

  // Shows the question the batch asked last and gives the batch the user's answer.
  void AnswerQuestion(Batch& batch);

  void AskExistingOutput(const std::string& output) override;
  void AskUnreadableSources(const std::vector<std::string>& sources) override;
  void BatchStarted() override;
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
  void ShowCounter(std::size_t number, std::size_t count);
  void StartWholeBatch(const std::vector<Job>& jobs);
  OutputAnswer AskOverwrite();
  bool AskConvertOthers();
  void ShowFailures(const std::vector<Job>& jobs, std::size_t count);

  MainWindowModel& form_;
  RunState& run_;
  const TextLookup& texts_;
  Desktop& desktop_;
  RunClock& clock_;
  const std::string& siteBaseUrl_;
  std::function<void()> changed_;
  std::function<void()> askLater_;
  std::function<std::string()> logPath_;
  enum class Question { ExistingOutput, UnreadableSources };
  Question question_ = Question::ExistingOutput;  // the question the batch asked last
  std::string output_;                            // the output it asked about
  std::vector<std::string> unreadable_;           // the sources it asked about
};

}  // namespace vantreo
