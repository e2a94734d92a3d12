#pragma once
// Shows a batch in the main window: keeps the run state, and derives from it
// the looks, the file counter and the progress; asks the questions and shows
// the messages, and the how-to page after a finished batch.

#include <functional>
#include <string>

#include "core/batch/batch.h"
#include "core/i18n/text_lookup.h"
#include "core/progress/run_time.h"
#include "ui/main_window/main_window_model.h"
#include "ui/main_window/run_state.h"
#include "ui/ports.h"

namespace vantreo {

// Failed files listed in the message itself; beyond that the message names
// their count and lists them in its details.
inline constexpr std::size_t kFailuresListedInTheMessage = 10;

class BatchView : public BatchListener {
 public:
  // siteBaseUrl is read when the how-to page opens; changed is called after
  // every event that changed the looks; askLater is called when the batch
  // asks the overwrite question, which the window shows with AskOverwrite
  // once the batch's step has returned; logPath gives the path of the batch's
  // log (empty without one), which the failure message names.
  BatchView(MainWindowModel& form, RunState& run, const TextLookup& texts, Desktop& desktop, RunClock& clock,
            const std::string& siteBaseUrl, std::function<void()> changed, std::function<void()> askLater,
            std::function<std::string()> logPath);

  // Shows the question the batch asked last and gives the user's answer.
  OutputAnswer AskOverwrite();

  void AskExistingOutput(const std::string& output) override;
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

 private:
  void Message(const std::string& text);
  void ShowCounter(std::size_t number, std::size_t count);
  void StartWholeBatch(const std::vector<Job>& jobs);

  MainWindowModel& form_;
  RunState& run_;
  const TextLookup& texts_;
  Desktop& desktop_;
  RunClock& clock_;
  const std::string& siteBaseUrl_;
  std::function<void()> changed_;
  std::function<void()> askLater_;
  std::function<std::string()> logPath_;
  std::string question_;  // the output the batch asked about
};

}  // namespace vantreo
