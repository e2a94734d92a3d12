#include "ui/main_window/batch_view.h"

#include <algorithm>

#include "core/batch/batch_messages.h"
#include "core/text/time_text.h"
#include "ui/main_window/captions.h"
#include "ui/main_window/progress_display.h"
#include "ui/main_window/run_looks.h"
#include "ui/main_window/web_links.h"

namespace vantreo {

BatchView::BatchView(MainWindowModel& form, RunState& run, const TextLookup& texts, Desktop& desktop, RunClock& clock,
                     const std::string& siteBaseUrl, std::function<void()> changed, std::function<void()> askLater,
                     std::function<std::string()> logPath)
    : form_(form),
      run_(run),
      texts_(texts),
      desktop_(desktop),
      clock_(clock),
      siteBaseUrl_(siteBaseUrl),
      changed_(std::move(changed)),
      askLater_(std::move(askLater)),
      logPath_(std::move(logPath)) {}

std::int32_t BatchView::Elapsed() const { return ElapsedSeconds(run_.started, clock_.Now()); }

std::int32_t BatchView::BatchElapsed() const { return ElapsedSeconds(run_.batchStarted, clock_.Now()); }

void BatchView::Message(const std::string& text) { desktop_.MessageBox(text, MessageButtons::Ok); }

void BatchView::AskExistingOutput(const std::string& output) {
  question_ = Question::ExistingOutput;
  output_ = output;
  askLater_();
}

void BatchView::AskUnreadableSources(const std::vector<std::string>& sources) {
  question_ = Question::UnreadableSources;
  unreadable_ = sources;
  askLater_();
}

void BatchView::AnswerQuestion(Batch& batch) {
  if (question_ == Question::ExistingOutput)
    batch.AnswerExistingOutput(AskOverwrite());
  else
    batch.AnswerUnreadableSources(AskConvertOthers());
}

OutputAnswer BatchView::AskOverwrite() {
  const MessageAnswer answer =
      desktop_.MessageBox(FileMessage(output_, texts_.GetText(kKeyOverwriteQuestion)), MessageButtons::YesNo);
  return answer == MessageAnswer::Yes ? OutputAnswer::Replace : OutputAnswer::StopBatch;
}

// The sources are listed as the failed files are at the end: a long list is
// shortened in the question and given whole in its details.
bool BatchView::AskConvertOthers() {
  const std::string question = WithLineFeeds(FilledText(texts_, kKeyUnreadableQuestion, {ShortenedList(unreadable_)}));
  const std::string details = ListGoesIntoDetails(unreadable_.size()) ? WholeList(unreadable_) : std::string();
  return desktop_.MessageBoxWithDetails(question, details, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void BatchView::BatchStarted() {
  // The option cannot change during the batch: the converting look disables it.
  run_.phase = RunPhase::Converting;
  run_.wholeBatch = form_.chkParallel.value == 1;
  run_.batchProgress.reset();
  run_.currentJob.reset();
  run_.encoding.clear();
  run_.started = clock_.Now();
  run_.batchStarted = run_.started;
  ShowConverting(form_, texts_);
  ShowElapsed(form_, 0);
  changed_();
}

void BatchView::ShowCounter(std::size_t number, std::size_t count) {
  // The file counter is shown only when the batch has more than one file.
  if (count > 1)
    form_.lblStatus.caption =
        texts_.GetText(kKeyConverting) + "(" + std::to_string(number) + "/" + std::to_string(count) + ")";
}

void BatchView::EncodingStarted(const std::vector<Job>& jobs, std::size_t index) {
  run_.encoding[index] = 0;
  if (run_.wholeBatch) {
    // The display follows the whole batch from its first encoding run on.
    if (!run_.batchProgress) StartWholeBatch(jobs);
  } else {
    const Job& job = jobs[index];
    run_.currentJob = index;
    run_.duration = job.media ? job.media->durationSeconds : 0;
    run_.started = clock_.Now();
    ShowConverting(form_, texts_);
    ShowCounter(index + 1, jobs.size());
    ShowElapsed(form_, 0);
    ShowBar(form_, run_);
  }
  changed_();
}

void BatchView::StartWholeBatch(const std::vector<Job>& jobs) {
  run_.batchProgress.emplace(WholeBatchProgress(jobs));
  run_.duration = run_.batchProgress->Total();
  run_.started = clock_.Now();
  ShowConverting(form_, texts_);
  ShowCounter(run_.batchProgress->Finished(), jobs.size());
  ShowBar(form_, run_);
}

void BatchView::EncodingProgress(const std::vector<Job>&, std::size_t index, const std::vector<double>& times) {
  if (!times.empty()) run_.encoding[index] = std::max(run_.encoding[index], times.back());
  if (run_.batchProgress) {
    run_.batchProgress->SetPosition(index, times.back());
    ShowProgressTimes(form_, run_, texts_, {run_.batchProgress->Position()}, Elapsed());
  } else {
    ShowProgressTimes(form_, run_, texts_, times, Elapsed());
  }
  changed_();
}

void BatchView::EncodingEnded(const std::vector<Job>& jobs, std::size_t index) {
  run_.encoding.erase(index);
  if (!run_.batchProgress) return;
  run_.batchProgress->Finish(index);
  ShowCounter(run_.batchProgress->Finished(), jobs.size());
  ShowProgressTimes(form_, run_, texts_, {run_.batchProgress->Position()}, Elapsed());
  changed_();
}

void BatchView::BatchStopped(StopReason reason, const std::string& path) {
  const std::string message = StopMessage(texts_, reason, path);
  if (!message.empty()) Message(message);
  // A refused request leaves the window as it was; a batch the user stopped
  // by keeping an output ends with the cancelled look; one that stopped at a
  // file it cannot convert says so.
  if (reason == StopReason::OverwriteDeclined) {
    run_.phase = RunPhase::Cancelled;
    ShowCancelled(form_, texts_);
  } else if (reason != StopReason::NoSources && reason != StopReason::BadDestination) {
    run_.phase = RunPhase::Stopped;
    ShowStopped(form_, texts_);
  }
  changed_();
}

// An unreadable source the user let go is listed with the failed files at the end.
void BatchView::JobRefused(const std::vector<Job>&, std::size_t) {}

void BatchView::BatchFinished(const std::vector<Job>& jobs) {
  run_.phase = RunPhase::Finished;
  run_.currentJob.reset();
  ShowFinished(form_, texts_, FormatDuration(BatchElapsed()));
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
  if (!failed.empty()) ShowFailures(jobs, failed.size());
}

void BatchView::ShowFailures(const std::vector<Job>& jobs, std::size_t count) {
  // The log holds what the encoder said of each of them.
  const std::string log = logPath_();
  const std::string logLine = log.empty() ? std::string() : "\n\n" + FilledText(texts_, kKeyBatchLog, {log});
  if (!ListGoesIntoDetails(count))
    Message(FailedJobsMessage(texts_, jobs) + logLine);
  else
    desktop_.MessageBoxWithDetails(CountText(texts_, kKeyFailedCount, count) + logLine, FailedJobsMessage(texts_, jobs),
                                   MessageButtons::Ok);
}

// The batch has ended: the window goes back to its idle look.
void BatchView::CommandRefused(const CommandError& error) {
  run_.phase = RunPhase::Idle;
  run_.currentJob.reset();
  ApplyCaptions(form_, texts_);
  changed_();
  Message(CommandRefusedMessage(texts_, error));
}

}  // namespace vantreo
