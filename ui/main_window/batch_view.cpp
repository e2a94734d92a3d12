/*
 * Turns a batch's events into changes of the window state and the run state, and passes the
 * changed parts to changed_. The run state is updated before the looks, counter, bar and file
 * statuses are derived from it, so the order inside a handler matters. shownJobs_ ties queue rows
 * to job indexes and must stay ascending, as it is searched by halving. Questions are only noted
 * when the batch raises them; AnswerQuestion shows them later and gives the batch the reply.
 */
#include "ui/main_window/batch_view.h"

#include <algorithm>
#include <utility>

#include "core/batch/batch_messages.h"
#include "core/text/time_text.h"
#include "ui/main_window/captions.h"
#include "ui/main_window/progress_display.h"
#include "ui/main_window/run_looks.h"
#include "ui/main_window/web_links.h"

namespace vantreo {

// Only the three callbacks are held by value. Everything else is kept by reference and must
// outlive the view.
BatchView::BatchView(MainWindowState& state, RunState& run, const TextLookup& texts, Desktop& desktop, RunClock& clock,
                     const std::string& siteBaseUrl, const Batch& batch, std::function<void(WindowParts)> changed,
                     std::function<void(std::size_t)> rowChanged, std::function<void()> askLater)
    : state_(state),
      run_(run),
      texts_(texts),
      desktop_(desktop),
      clock_(clock),
      siteBaseUrl_(siteBaseUrl),
      batch_(batch),
      changed_(std::move(changed)),
      rowChanged_(std::move(rowChanged)),
      askLater_(std::move(askLater)) {}

// Counts from run_.started, which is set anew for each file, or once at the first encoding run
// when the whole batch is shown. If a file begins 100 seconds into the batch, then 30 seconds
// later this gives 30 and BatchElapsed gives 130.
std::int32_t BatchView::Elapsed() const { return ElapsedSeconds(run_.started, clock_.Now()); }

std::int32_t BatchView::BatchElapsed() const { return ElapsedSeconds(run_.batchStarted, clock_.Now()); }

void BatchView::Message(const std::string& text) { desktop_.MessageBox(text, MessageButtons::Ok); }

void BatchView::ShowFileStatuses(const std::vector<Job>& jobs) {
  std::vector<QueueRow>& rows = state_.queue.rows;
  // When the row count and the job list differ, rows can no longer be matched to jobs, and every
  // status is cleared rather than shown beside the wrong file.
  const bool shown = run_.phase != RunPhase::Idle && shownJobs_.size() == rows.size();
  const bool ended = run_.phase != RunPhase::Converting;
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i].status = shown && shownJobs_[i] < jobs.size()
                         ? FileStatusText(texts_, JobStatus(jobs, shownJobs_[i], run_.encoding, ended))
                         : std::string();
}

// After removals, row and job numbers differ: with shownJobs_ at 0, 2, 3, row 1 is job 2. Outside
// a running batch there is no answer.
std::optional<std::size_t> BatchView::JobOfRow(std::size_t row) const {
  if (run_.phase != RunPhase::Converting || shownJobs_.size() != state_.queue.rows.size() || row >= shownJobs_.size())
    return std::nullopt;
  return shownJobs_[row];
}

WindowParts BatchView::ShowFileStatus(const std::vector<Job>& jobs, std::size_t index) {
  if (shownJobs_.size() != state_.queue.rows.size()) return {};
  const auto place = std::lower_bound(shownJobs_.begin(), shownJobs_.end(), index);
  // A removed job has no row, so there is nothing to show.
  if (place == shownJobs_.end() || *place != index) return {};
  const auto row = static_cast<std::size_t>(place - shownJobs_.begin());
  std::string status = FileStatusText(texts_, JobStatus(jobs, index, run_.encoding, false));
  std::string& shown = state_.queue.rows[row].status;
  // Progress events come often and mostly leave the text as it was; returning no part spares the
  // window a redraw.
  if (status == shown) return {};
  shown = std::move(status);
  rowChanged_(row);
  return WindowPart::QueueRows;
}

// The batch has read its files' information when it asks: they wait.
void BatchView::AskExistingOutput(const std::string& output) {
  question_ = Question::ExistingOutput;
  output_ = output;
  ShowFileStatuses(batch_.Jobs());
  changed_(WindowPart::Queue);
  askLater_();
}

void BatchView::AskUnreadableSources(const std::vector<std::string>& sources) {
  question_ = Question::UnreadableSources;
  // Copied, because the question is shown after this call has returned and the caller's list may
  // be gone by then.
  unreadable_ = sources;
  ShowFileStatuses(batch_.Jobs());
  changed_(WindowPart::Queue);
  askLater_();
}

// Only the latest question is kept, so each must be answered before the next is raised. The user's
// reply is complete before the batch is called, and the batch may raise further events from inside
// that call.
void BatchView::AnswerQuestion(Batch& batch) {
  if (question_ == Question::ExistingOutput)
    batch.AnswerExistingOutput(AskOverwrite());
  else
    batch.AnswerUnreadableSources(AskConvertOthers());
}

OutputAnswer BatchView::AskOverwrite() {
  const MessageAnswer answer =
      desktop_.MessageBox(FileMessage(output_, texts_.GetText(kKeyOverwriteQuestion)), MessageButtons::YesNo);
  // Any answer but Yes keeps the existing file and stops the batch.
  return answer == MessageAnswer::Yes ? OutputAnswer::Replace : OutputAnswer::StopBatch;
}

// The sources are listed as the failed files are at the end: a long list is
// shortened in the question and given whole in its details.
bool BatchView::AskConvertOthers() {
  const std::string question = WithLineFeeds(FilledText(texts_, kKeyUnreadableQuestion, {ShortenedList(unreadable_)}));
  const std::string details = ListGoesIntoDetails(unreadable_.size()) ? WholeList(unreadable_) : std::string();
  return desktop_.MessageBoxWithDetails(question, details, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void BatchView::BatchStarted(const std::vector<Job>& jobs) {
  // The option cannot change during the batch: the converting look locks it.
  run_.phase = RunPhase::Converting;
  run_.wholeBatch = state_.options.parallel;
  run_.batchShown = false;
  shownJobs_.clear();
  // At the start each job has its row: three jobs give 0, 1, 2. This must precede
  // ShowFileStatuses, which blanks the statuses when the sizes differ.
  for (std::size_t i = 0; i < jobs.size(); ++i) shownJobs_.push_back(i);
  run_.currentJob.reset();
  run_.encoding.clear();
  run_.started = clock_.Now();
  run_.batchStarted = run_.started;
  firstEncoding_ = true;
  WindowParts changed = ShowConverting(state_, texts_);
  ShowElapsed(state_.progress, 0);
  ShowFileStatuses(batch_.Jobs());
  changed_(changed | WindowPart::Progress | WindowPart::Queue);
}

void BatchView::EncodingStarted(const std::vector<Job>& jobs, std::size_t index) {
  // The entry marks the file as being encoded, at position 0, and must exist before its status is
  // derived below.
  run_.encoding[index] = 0;
  WindowParts changed;
  if (run_.wholeBatch) {
    // The display follows the whole batch from its first encoding run on.
    if (!run_.batchShown) changed |= StartWholeBatch();
  } else {
    const Job& job = jobs[index];
    run_.currentJob = index;
    // A file whose information is not known gets the duration 0.
    run_.duration = job.media ? job.media->durationSeconds : 0;
    run_.started = clock_.Now();
    changed |= ShowConverting(state_, texts_);
    // Counts rows, not jobs: with jobs 0, 2, 3 shown, job 2 is file 2 of 3.
    changed |= ShowFileCounter(state_, texts_, RowOf(index) + 1, shownJobs_.size());
    ShowElapsed(state_.progress, 0);
    ShowBar(state_.progress, run_);
    changed |= WindowPart::Progress;
  }
  // The checks have read every file's information before the first run: the
  // files still to come wait from then on.
  if (std::exchange(firstEncoding_, false)) {
    // The exchange clears the flag as it reads it, so all rows are redrawn once per batch; later
    // runs touch only their own row.
    ShowFileStatuses(jobs);
    changed |= WindowPart::Queue;
  } else {
    changed |= ShowFileStatus(jobs, index);
  }
  changed_(changed);
}

WindowParts BatchView::StartWholeBatch() {
  // Must be set first, as ShowBatchCounter does nothing without it. The clock restarts here, so
  // the time spent on checks is left out of Elapsed but stays in BatchElapsed.
  run_.batchShown = true;
  run_.duration = batch_.Progress().Total();
  run_.started = clock_.Now();
  WindowParts changed = ShowConverting(state_, texts_);
  changed |= ShowBatchCounter();
  ShowBar(state_.progress, run_);
  return changed | WindowPart::Progress;
}

WindowParts BatchView::ShowBatchCounter() {
  if (!run_.batchShown) return {};
  const BatchProgress& progress = batch_.Progress();
  // Counts files that are done, unlike the file-by-file display, which gives the number of the
  // file in work.
  return ShowFileCounter(state_, texts_, progress.Finished(), progress.Files());
}

void BatchView::EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) {
  // A file's position never goes back: 12.0 followed by 11.5 stays 12.0. A report without times
  // leaves it unchanged.
  if (!times.empty()) run_.encoding[index] = std::max(run_.encoding[index], times.back());
  if (run_.batchShown) {
    // The batch's total grows as files join it.
    run_.duration = batch_.Progress().Total();
    ShowProgressTimes(state_.progress, run_, {batch_.Progress().Position()}, Elapsed());
  } else {
    ShowProgressTimes(state_.progress, run_, times, Elapsed());
  }
  changed_(WindowPart::Progress | ShowFileStatus(jobs, index));
}

void BatchView::EncodingEnded(const std::vector<Job>& jobs, std::size_t index) {
  // Removed before the status is derived, so that the file no longer counts as being encoded. In
  // the file-by-file display the bar and counter stay as they are until the next file starts.
  run_.encoding.erase(index);
  WindowParts changed = ShowFileStatus(jobs, index);
  if (run_.batchShown) {
    run_.duration = batch_.Progress().Total();
    changed |= ShowBatchCounter();
    ShowProgressTimes(state_.progress, run_, {batch_.Progress().Position()}, Elapsed());
    changed |= WindowPart::Progress;
  }
  changed_(changed);
}

// The queue has the new files already: the window added them to both.
void BatchView::SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) {
  // New jobs come at the end of the table, so appending their indexes keeps shownJobs_ ascending.
  for (std::size_t i = first; i < first + count; ++i) shownJobs_.push_back(i);
  ShowFileStatuses(jobs);
  changed_(WindowPart::Queue | ShowBatchCounter());
}

void BatchView::JobRemoved(const std::vector<Job>& jobs, std::size_t index) {
  // The other jobs keep their indexes and only the rows close up: removing job 1 from 0, 1, 2, 3
  // leaves 0, 2, 3. The window's row must be gone by now too, or the sizes differ and the statuses
  // go blank.
  shownJobs_.erase(std::remove(shownJobs_.begin(), shownJobs_.end(), index), shownJobs_.end());
  ShowFileStatuses(jobs);
  changed_(WindowPart::Queue | ShowBatchCounter());
}

// The job must be one of those shown; for a removed one the search would land on the row after its
// place.
std::size_t BatchView::RowOf(std::size_t job) const {
  return static_cast<std::size_t>(std::lower_bound(shownJobs_.begin(), shownJobs_.end(), job) - shownJobs_.begin());
}

void BatchView::BatchStopped(StopReason reason, const std::string& path) {
  const std::string message = StopMessage(texts_, reason, path);
  if (!message.empty()) Message(message);
  // A refused request leaves the window as it was; a batch the user stopped
  // by keeping an output ends with the cancelled look; one that stopped at a
  // file it cannot convert says so.
  WindowParts changed;
  if (reason == StopReason::OverwriteDeclined) {
    run_.phase = RunPhase::Cancelled;
    changed = ShowCancelled(state_, texts_);
  } else if (reason != StopReason::NoSources && reason != StopReason::BadDestination) {
    run_.phase = RunPhase::Stopped;
    changed = ShowStopped(state_, texts_);
  }
  // Comes after the phase is set: once it is no longer Converting, JobStatus is told that the
  // batch has ended. A request refused while idle leaves the statuses blank.
  ShowFileStatuses(batch_.Jobs());
  changed_(changed | WindowPart::Queue);
}

// An unreadable source the user let go is listed with the failed files at the end.
void BatchView::JobRefused(const std::vector<Job>& jobs, std::size_t index) { changed_(ShowFileStatus(jobs, index)); }

void BatchView::BatchFinished(const std::vector<Job>& jobs) {
  // Set first, so that the statuses below are those of an ended batch.
  run_.phase = RunPhase::Finished;
  run_.currentJob.reset();
  WindowParts changed = ShowFinished(state_, texts_, FormatDuration(BatchElapsed()));
  ShowFileStatuses(jobs);
  // The window takes its finished look before the notification, the web page and the failure
  // message, which waits for the user and therefore comes last.
  changed_(changed | WindowPart::Queue);
  const std::vector<std::string> failed = FailedSources(jobs);
  // Someone working in another window learns that the batch is done.
  if (!desktop_.WindowActive()) {
    const std::size_t converted = static_cast<std::size_t>(
        std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome == JobOutcome::Converted; }));
    desktop_.Notify(texts_.GetText(kKeyFinished),
                    CountText(texts_, kKeyConvertedCount, converted) + "\n" + CountText(texts_, kKeyFailedCount, failed.size()));
  }
  if (state_.options.showHowTo) OpenSitePage(desktop_, siteBaseUrl_, texts_.Language(), kHowToPage);
  if (!failed.empty()) ShowFailures(jobs, failed.size());
}

void BatchView::ShowFailures(const std::vector<Job>& jobs, std::size_t count) {
  // The log holds what the encoder said of each of them.
  const std::string log = batch_.LogPath();
  const std::string logLine = log.empty() ? std::string() : "\n\n" + FilledText(texts_, kKeyBatchLog, {log});
  // A short list stands in the message itself; for a long one the message gives only the count and
  // the log, and the list moves into the details.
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
  WindowParts changed = ApplyCaptions(state_, texts_);
  // The Idle phase clears every row whatever list is passed, so an empty one will do.
  ShowFileStatuses({});
  changed_(changed | WindowPart::Queue);
  // Shown last, so that the window behind the message already has its idle look.
  Message(CommandRefusedMessage(texts_, error));
}

}  // namespace vantreo
