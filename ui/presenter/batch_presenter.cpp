#include "ui/presenter/batch_presenter.h"

#include <algorithm>

#include "core/batch/batch_messages.h"
#include "ui/presenter/captions.h"
#include "ui/presenter/progress_display.h"
#include "ui/presenter/run_state_views.h"
#include "ui/web_links.h"

namespace vantreo {

BatchPresenter::BatchPresenter(Form1Model& form, const TextLookup& texts, Desktop& desktop,
                               const std::string& siteBaseUrl, std::function<void()> changed,
                               std::function<void()> askLater)
    : form_(form),
      texts_(texts),
      desktop_(desktop),
      siteBaseUrl_(siteBaseUrl),
      changed_(std::move(changed)),
      askLater_(std::move(askLater)) {}

void BatchPresenter::Message(const std::string& text) { desktop_.MessageBox(text, MessageButtons::Ok); }

void BatchPresenter::AskExistingOutput(const std::string& output) {
  question_ = output;
  askLater_();
}

OutputAnswer BatchPresenter::AskOverwrite() {
  const MessageAnswer answer =
      desktop_.MessageBox(FileMessage(question_, texts_.GetText(kKeyOverwriteQuestion)), MessageButtons::YesNo);
  return answer == MessageAnswer::Yes ? OutputAnswer::Replace : OutputAnswer::StopBatch;
}

void BatchPresenter::BatchStarted() {
  // The option cannot change during the batch: the converting look disables it.
  wholeBatch_ = form_.chkParallel.value == 1;
  batchProgress_.reset();
  ShowConverting(form_, texts_);
  changed_();
}

void BatchPresenter::ShowCounter(std::size_t number, std::size_t count) {
  // The file counter is shown only when the batch has more than one file.
  if (count > 1)
    form_.lblStatus.caption =
        texts_.GetText(kKeyConverting) + "(" + std::to_string(number) + "/" + std::to_string(count) + ")";
}

void BatchPresenter::EncodingStarted(const std::vector<Job>& jobs, std::size_t index) {
  if (wholeBatch_) {
    // The display follows the whole batch from its first encoding run on.
    if (!batchProgress_) StartWholeBatch(jobs);
  } else {
    ShowConverting(form_, texts_);
    ShowCounter(index + 1, jobs.size());
    const Job& job = jobs[index];
    form_.pBar.max = static_cast<float>(job.media ? job.media->durationSeconds : 0);
  }
  changed_();
}

void BatchPresenter::StartWholeBatch(const std::vector<Job>& jobs) {
  batchProgress_.emplace(WholeBatchProgress(jobs));
  ShowConverting(form_, texts_);
  ShowCounter(batchProgress_->Finished(), jobs.size());
  form_.pBar.max = static_cast<float>(batchProgress_->Total());
}

void BatchPresenter::EncodingProgress(const std::vector<Job>&, std::size_t index, const std::vector<double>& times) {
  if (batchProgress_) {
    batchProgress_->SetPosition(index, times.back());
    ShowProgressTimes(form_, texts_, {batchProgress_->Position()});
  } else {
    ShowProgressTimes(form_, texts_, times);
  }
  changed_();
}

void BatchPresenter::EncodingEnded(const std::vector<Job>& jobs, std::size_t index) {
  if (!batchProgress_) return;
  batchProgress_->Finish(index);
  ShowCounter(batchProgress_->Finished(), jobs.size());
  ShowProgressTimes(form_, texts_, {batchProgress_->Position()});
  changed_();
}

void BatchPresenter::BatchStopped(StopReason reason, const std::string& path) {
  const std::string message = StopMessage(texts_, reason, path);
  if (!message.empty()) Message(message);
  // A refused request leaves the window as it was; a batch that had started
  // ends with the cancelled look.
  if (reason != StopReason::NoSources && reason != StopReason::BadDestination) ShowCancelled(form_, texts_);
  changed_();
}

// The window's batches stop at a source that cannot be converted.
void BatchPresenter::JobRefused(const std::vector<Job>&, std::size_t) {}

void BatchPresenter::BatchFinished(const std::vector<Job>& jobs) {
  ShowFinished(form_, texts_, form_.lblTimeE.caption);
  changed_();
  const std::vector<std::string> failed = FailedSources(jobs);
  // Someone working in another window learns that the batch is done.
  if (!desktop_.WindowActive()) {
    const std::size_t converted = static_cast<std::size_t>(
        std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome == JobOutcome::Converted; }));
    desktop_.Notify(texts_.GetText(kKeyFinished),
                    CountText(texts_, kKeyConvertedCount, converted) + "\n" + CountText(texts_, kKeyFailedCount, failed.size()));
  }
  if (form_.chkShowVuzuDevod.value == 1) OpenSitePage(desktop_, siteBaseUrl_, texts_.Language(), kHowToPage);
  if (failed.empty()) return;
  // A long list goes into the details, which scroll: the box fits the screen.
  if (failed.size() <= kFailuresListedInTheMessage)
    Message(FailedJobsMessage(texts_, jobs));
  else
    desktop_.MessageBoxWithDetails(CountText(texts_, kKeyFailedCount, failed.size()), FailedJobsMessage(texts_, jobs));
}

// The batch has ended: the window goes back to its idle look.
void BatchPresenter::CommandRefused(const CommandError& error) {
  ApplyCaptions(form_, texts_);
  changed_();
  Message(CommandRefusedMessage(texts_, error));
}

}  // namespace vantreo
