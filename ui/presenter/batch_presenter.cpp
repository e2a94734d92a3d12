#include "ui/presenter/batch_presenter.h"

#include "core/batch/batch_messages.h"
#include "ui/presenter/progress_display.h"
#include "ui/presenter/run_state_views.h"
#include "ui/web_links.h"

namespace vantreo {

BatchPresenter::BatchPresenter(Form1Model& form, const TextLookup& texts, Desktop& desktop,
                               const std::string& siteBaseUrl, std::function<void()> changed)
    : form_(form), texts_(texts), desktop_(desktop), siteBaseUrl_(siteBaseUrl), changed_(std::move(changed)) {}

void BatchPresenter::Message(const std::string& text) { desktop_.MessageBox(text, MessageButtons::Ok); }

OutputAnswer BatchPresenter::AnswerExistingOutput(const std::string& output) {
  const MessageAnswer answer =
      desktop_.MessageBox(FileMessage(output, texts_.GetText(kKeyOverwrite)), MessageButtons::YesNo);
  return answer == MessageAnswer::Yes ? OutputAnswer::Replace : OutputAnswer::StopBatch;
}

void BatchPresenter::BatchStarted() {
  ShowConverting(form_, texts_);
  changed_();
}

void BatchPresenter::EncodingStarted(const std::vector<Job>& jobs, std::size_t index) {
  ShowConverting(form_, texts_);
  // The file counter is shown only when the batch has more than one file.
  if (jobs.size() > 1)
    form_.lblStatus.caption =
        texts_.GetText(kKeyConverting) + "(" + std::to_string(index + 1) + "/" + std::to_string(jobs.size()) + ")";
  const Job& job = jobs[index];
  form_.pBar.max = static_cast<float>(job.media ? job.media->durationSeconds : 0);
  changed_();
}

void BatchPresenter::EncodingProgress(const std::vector<Job>&, std::size_t, const std::vector<double>& times) {
  ShowProgressTimes(form_, texts_, times);
  changed_();
}

void BatchPresenter::EncodingEnded(const std::vector<Job>&, std::size_t) {}

void BatchPresenter::BatchStopped(StopReason reason, const std::string& path) {
  const std::string message = StopMessage(texts_, reason, path);
  if (!message.empty()) Message(message);
  // A refused request leaves the window as it was; a batch that had started
  // ends with the cancelled look.
  if (reason != StopReason::NoSources && reason != StopReason::BadDestination) ShowIdle(form_, texts_);
  changed_();
}

// The window's batches stop at a source that cannot be converted.
void BatchPresenter::JobRefused(const std::vector<Job>&, std::size_t) {}

void BatchPresenter::BatchFinished(const std::vector<Job>& jobs) {
  ShowFinished(form_, texts_, form_.lblTimeE.caption);
  changed_();
  if (form_.chkShowVuzuDevod.value == 1) OpenSitePage(desktop_, siteBaseUrl_, texts_.Language(), kHowToPage);
  const std::vector<std::string> failed = FailedSources(jobs);
  if (failed.empty()) return;
  // A long list goes into the details, which scroll: the box fits the screen.
  if (failed.size() <= kFailuresListedInTheMessage)
    Message(FailedFilesMessage(texts_, failed));
  else
    desktop_.MessageBoxWithDetails(CountText(texts_, kKeyFailedCount, failed.size()), FailedFilesMessage(texts_, failed));
}

void BatchPresenter::CommandRefused(const CommandError& error) {
  Message(error.description + " - " + error.source + " - " + std::to_string(error.number));
}

}  // namespace vantreo
