/*
 * Follows a batch through its events and writes what they bring into the run's looks, the progress
 * looks and the rows' statuses. state_.phase decides what is shown and which calls are heeded, and
 * shownJobs_ links queue rows to job indexes. Where an event changes this state, it does so before
 * the looks are drawn from it, and callbacks_.changed then names the window parts concerned.
 * Questions are only stored when the batch asks; the answer goes back later through
 * AnswerQuestion. A batch's end is reported through End, after the looks are written.
 */
#include "ui/run/batch_view.h"

#include <algorithm>
#include <utility>

#include "core/batch/batch_messages.h"
#include "core/text/time_text.h"
#include "ui/run/progress_display.h"
#include "ui/run/run_looks.h"
#include "ui/window/file_list_message.h"

namespace vantreo {

BatchView::BatchView(RunLooks& run, ProgressLooks& progress, const TextLookup& texts, Desktop& desktop,
                     RunClock& clock, const Batch& batch, BatchViewCallbacks callbacks)
    : run_(run),
      progress_(progress),
      texts_(texts),
      desktop_(desktop),
      clock_(clock),
      batch_(batch),
      callbacks_(std::move(callbacks)) {}

// Counts from state_.started, which the first encoding run sets anew; Tick and the finished time
// count from batchStarted instead, so they include the checks before it.
std::int32_t BatchView::Elapsed() const { return ElapsedSeconds(state_.started, clock_.Now()); }

void BatchView::Message(const std::string& text) { desktop_.MessageBox(text, MessageButtons::Ok); }

void BatchView::ShowFileStatuses(const std::vector<Job>& jobs) {
  // Idle leaves no texts at all, while an ended batch keeps its rows' texts, with ended passed as
  // true.
  const bool ended = state_.phase != RunPhase::Converting;
  run_.fileStatuses.clear();
  if (state_.phase == RunPhase::Idle) return;
  // One text is pushed for each shown job, even an empty one for an index past the jobs, so that
  // texts and rows stay aligned.
  for (const std::size_t job : shownJobs_)
    run_.fileStatuses.push_back(job < jobs.size() ? FileStatusText(texts_, JobStatus(jobs, job, state_.encoding, ended))
                                                  : std::string());
}

std::optional<std::size_t> BatchView::JobOfRow(std::size_t row) const {
  if (state_.phase != RunPhase::Converting || row >= shownJobs_.size()) return std::nullopt;
  return shownJobs_[row];
}

std::optional<std::size_t> BatchView::ShownJob(std::size_t row) const {
  if (state_.phase == RunPhase::Idle || row >= shownJobs_.size()) return std::nullopt;
  return shownJobs_[row];
}

// The binary search needs shownJobs_ in ascending order. For a job that is not shown it gives the
// place where it would stand: with {0, 2, 3}, job 2 is at row 1, but job 1 also gives row 1, so
// the caller must compare.
std::size_t BatchView::RowOf(std::size_t job) const {
  return static_cast<std::size_t>(std::lower_bound(shownJobs_.begin(), shownJobs_.end(), job) - shownJobs_.begin());
}

WindowParts BatchView::ShowFileStatus(const std::vector<Job>& jobs, std::size_t index) {
  const std::size_t row = RowOf(index);
  if (row >= shownJobs_.size() || shownJobs_[row] != index || row >= run_.fileStatuses.size()) return {};
  std::string status = FileStatusText(texts_, JobStatus(jobs, index, state_.encoding, false));
  if (status == run_.fileStatuses[row]) return {};
  run_.fileStatuses[row] = std::move(status);
  callbacks_.rowChanged(row);
  return WindowPart::QueueRows;
}

void BatchView::QueueEdited(std::size_t rows) {
  // A running batch keeps its rows: the window adds and removes its files.
  if (state_.phase == RunPhase::Converting) return;
  state_.phase = RunPhase::Idle;
  // With no jobs shown, the edited rows get one empty text each, so a finished batch's statuses
  // cannot stand beside other files.
  shownJobs_.clear();
  run_.fileStatuses.assign(rows, std::string());
  run_.destinationLink = false;
  callbacks_.changed(WindowPart::Run | WindowPart::Queue);
}

void BatchView::ClearStatuses() {
  // shownJobs_ may keep its jobs: in the idle phase JobOfRow and ShownJob answer none whatever it
  // holds.
  state_.phase = RunPhase::Idle;
  run_.fileStatuses.clear();
  callbacks_.changed(WindowPart::Queue);
}

void BatchView::ShowPhase() {
  switch (state_.phase) {
    case RunPhase::Idle:
      run_.status.clear();
      break;
    case RunPhase::Converting:
      ShowConverting(run_, texts_);
      // ShowConverting has just written the status without a counter; this adds it again for a
      // batch of several files.
      ShowCounter();
      break;
    case RunPhase::Finished:
      run_.status = texts_.GetText(kKeyFinished);
      break;
    case RunPhase::Cancelled:
      run_.status = texts_.GetText(kKeyCancelled);
      break;
    case RunPhase::Stopped:
      run_.status = texts_.GetText(kKeyStoppedByFile);
      break;
  }
}

void BatchView::Relabel() {
  ShowPhase();
  ShowFileStatuses(batch_.Jobs());
  callbacks_.changed(WindowPart::Run | WindowPart::Queue);
}

void BatchView::Tick() {
  if (state_.phase != RunPhase::Converting) return;
  ShowElapsed(progress_, ElapsedSeconds(state_.batchStarted, clock_.Now()));
  callbacks_.changed(WindowPart::Progress);
}

WindowParts BatchView::ShowCounter() {
  const BatchProgress& progress = batch_.Progress();
  return ShowFileCounter(run_, texts_, progress.Finished(), progress.Files()) ? WindowParts(WindowPart::Run)
                                                                              : WindowParts();
}

// Parses nothing: it redraws the display from the batch's own progress. The remaining time is
// worked out with Elapsed, and an absent lastTime leaves the one kept before.
WindowParts BatchView::ParseProgress(std::optional<double> lastTime) {
  const BatchProgress& progress = batch_.Progress();
  ShowBatchProgress(progress_, progress.Position(), progress.Total(), Elapsed(), lastTime);
  return WindowPart::Progress | ShowCounter();
}

// The batch has read its files' information when it asks: they wait.
void BatchView::AskExistingOutput(const std::string& output) {
  // Only noted here: the window calls AnswerQuestion later, and question_ and output_ must hold
  // until then.
  question_ = Question::ExistingOutput;
  output_ = output;
  ShowFileStatuses(batch_.Jobs());
  callbacks_.changed(WindowPart::Queue);
  callbacks_.askLater();
}

void BatchView::AskUnreadableSources(const std::vector<std::string>& sources) {
  question_ = Question::UnreadableSources;
  unreadable_ = sources;
  ShowFileStatuses(batch_.Jobs());
  callbacks_.changed(WindowPart::Queue);
  callbacks_.askLater();
}

void BatchView::AnswerQuestion(Batch& batch) {
  if (question_ == Question::ExistingOutput)
    AskOverwrite(batch);
  else
    batch.AnswerUnreadableSources(AskConvertOthers());
}

// Keep never ends the batch: the file keeps its output and the others go on.
// An answer for all the files is given to every later question of the batch.
void BatchView::AskOverwrite(Batch& batch) {
  // No dialog opens once an answer for all was given; BatchStarted clears it, so it never reaches
  // the next batch.
  if (answerForAll_) return batch.AnswerExistingOutput(*answerForAll_);
  const std::vector<Job>& jobs = batch_.Jobs();
  const bool othersFollow = std::count_if(jobs.begin(), jobs.end(), [](const Job& job) {
                              return job.outcome == JobOutcome::Pending && !job.media;
                            }) > 1;
  const ReplaceAnswer answer =
      desktop_.AskReplace(FileMessage(output_, texts_.GetText(kKeyOverwriteQuestion)), othersFollow);
  const OutputAnswer given = answer.replace ? OutputAnswer::Replace : OutputAnswer::Skip;
  if (answer.forAll && othersFollow) answerForAll_ = given;
  batch.AnswerExistingOutput(given);
}

// The sources are listed as the failed files are at the end: a long list is
// shortened in the question and given whole in its details.
bool BatchView::AskConvertOthers() {
  const std::string question = WithLineFeeds(FilledText(texts_, kKeyUnreadableQuestion, {ShortenedList(unreadable_)}));
  const std::string details = ListGoesIntoDetails(unreadable_.size()) ? WholeList(unreadable_) : std::string();
  return desktop_.MessageBoxWithDetails(question, details, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void BatchView::BatchStarted(const std::vector<Job>& jobs) {
  state_ = RunState();
  state_.phase = RunPhase::Converting;
  state_.started = clock_.Now();
  state_.batchStarted = state_.started;
  answerForAll_.reset();
  shownJobs_.clear();
  for (std::size_t i = 0; i < jobs.size(); ++i) shownJobs_.push_back(i);
  // A fresh batch starts from nothing: the last batch's ending goes.
  ShowIdle(run_, progress_);
  // ShowIdle keeps the scale, so the old one is dropped here; ParseProgress sets the new total.
  progress_.barMax = 0;
  ShowConverting(run_, texts_);
  ShowFileStatuses(jobs);
  callbacks_.changed(WindowPart::Run | WindowPart::Progress | WindowPart::Queue);
}

void BatchView::SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) {
  // With first 3 and count 2, jobs 3 and 4 join at the end. RowOf relies on first being above the
  // jobs already shown.
  for (std::size_t i = first; i < first + count; ++i) shownJobs_.push_back(i);
  ShowFileStatuses(jobs);
  callbacks_.changed(WindowPart::Queue | ParseProgress());
}

void BatchView::JobRemoved(const std::vector<Job>& jobs, std::size_t index) {
  // Only the row goes; the other jobs keep their indexes. Removing job 1 from {0, 1, 2} leaves {0,
  // 2}, so row 1 now shows job 2.
  shownJobs_.erase(std::remove(shownJobs_.begin(), shownJobs_.end(), index), shownJobs_.end());
  ShowFileStatuses(jobs);
  callbacks_.changed(WindowPart::Queue | ParseProgress());
}

void BatchView::EncodingStarted(const std::vector<Job>& jobs, std::size_t index) {
  // The entry lasts from here to EncodingEnded and holds the furthest time reached; several jobs
  // may have one at once.
  state_.encoding[index] = 0;
  WindowParts changed;
  // The remaining time is reckoned from the first encoding run on.
  if (!std::exchange(state_.encodingBegan, true)) {
    // Reached once per batch: exchange sets the flag and returns its earlier value.
    state_.started = clock_.Now();
    // The checks have read every file's information before the first run:
    // the files still to come wait from then on.
    ShowFileStatuses(jobs);
    changed |= WindowPart::Queue;
  } else {
    changed |= ShowFileStatus(jobs, index);
  }
  callbacks_.changed(changed | ParseProgress());
}

void BatchView::EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) {
  // The time of a job never goes back: with 12.5 stored, times ending in 12 leave 12.5, while
  // lastTime becomes 12.
  if (!times.empty()) state_.encoding[index] = std::max(state_.encoding[index], times.back());
  const std::optional<double> lastTime = times.empty() ? std::nullopt : std::optional<double>(times.back());
  callbacks_.changed(ParseProgress(lastTime) | ShowFileStatus(jobs, index));
}

void BatchView::EncodingEnded(const std::vector<Job>& jobs, std::size_t index) {
  // Erased first, so that the status below no longer counts the job as encoding.
  state_.encoding.erase(index);
  callbacks_.changed(ShowFileStatus(jobs, index) | ParseProgress());
}

// The last step of a batch's looks: the callers have left Converting and reported the changed
// parts before the window hears of the end.
void BatchView::End(std::size_t converted) {
  state_.encoding.clear();
  callbacks_.ended(converted);
}

void BatchView::BatchStopped(StopReason reason, const std::string& path) {
  const std::string message = StopMessage(texts_, reason, path);
  if (!message.empty()) Message(message);
  // A refused request leaves the window as it was; a batch the user stopped
  // by keeping an output ends with the cancelled look; one that stopped at a
  // file it cannot convert says so.
  if (reason == StopReason::OverwriteDeclined) {
    state_.phase = RunPhase::Cancelled;
    ShowCancelled(run_, progress_, texts_);
  } else if (reason != StopReason::NoSources && reason != StopReason::BadDestination) {
    state_.phase = RunPhase::Stopped;
    ShowStopped(run_, progress_, texts_);
  }
  ShowFileStatuses(batch_.Jobs());
  callbacks_.changed(WindowPart::Run | WindowPart::Progress | WindowPart::Queue);
  // A request refused during a running batch leaves the phase at Converting, and that batch has
  // not ended.
  if (state_.phase != RunPhase::Converting) End(0);
}

// An unreadable source the user let go is listed with the failed files at the end.
void BatchView::JobRefused(const std::vector<Job>& jobs, std::size_t index) {
  callbacks_.changed(ShowFileStatus(jobs, index) | ParseProgress());
}

void BatchView::BatchFinished(const std::vector<Job>& jobs) {
  state_.phase = RunPhase::Finished;
  state_.encoding.clear();
  ShowFinished(run_, progress_, texts_, FormatDuration(ElapsedSeconds(state_.batchStarted, clock_.Now())));
  ShowFileStatuses(jobs);
  callbacks_.changed(WindowPart::Run | WindowPart::Progress | WindowPart::Queue);
  const std::vector<std::string> failed = FailedSources(jobs);
  const auto converted = static_cast<std::size_t>(
      std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome == JobOutcome::Converted; }));
  // Someone working in another window learns that the batch is done.
  if (!desktop_.WindowActive())
    desktop_.Notify(texts_.GetText(kKeyFinished), CountText(texts_, kKeyConvertedCount, converted) + "\n" +
                                                      CountText(texts_, kKeyFailedCount, failed.size()));
  // The window hears of the end, and has its finished look, before the failure message opens.
  End(converted);
  if (!failed.empty()) ShowFailures(jobs, failed.size());
}

void BatchView::ShowFailures(const std::vector<Job>& jobs, std::size_t count) {
  // The log holds what the encoder said of each of them.
  const std::string log = batch_.LogPath();
  // Without a log path nothing is added; otherwise the log is named after a blank line, in either
  // form of the message.
  const std::string logLine = log.empty() ? std::string() : "\n\n" + FilledText(texts_, kKeyBatchLog, {log});
  if (!ListGoesIntoDetails(count))
    Message(FailedJobsMessage(texts_, jobs) + logLine);
  else
    desktop_.MessageBoxWithDetails(CountText(texts_, kKeyFailedCount, count) + logLine, FailedJobsMessage(texts_, jobs),
                                   MessageButtons::Ok);
}

void BatchView::ShowCancelledRun() {
  state_.phase = RunPhase::Cancelled;
  ShowCancelled(run_, progress_, texts_);
  ShowFileStatuses(batch_.Jobs());
  callbacks_.changed(WindowPart::Run | WindowPart::Progress | WindowPart::Queue);
  End(0);
}

// The batch has ended: the window goes back to its idle look.
void BatchView::CommandRefused(const CommandError& error) {
  state_.phase = RunPhase::Idle;
  ShowIdle(run_, progress_);
  // The idle phase makes this clear the texts and return, so the empty job list is never read.
  ShowFileStatuses({});
  callbacks_.changed(WindowPart::Run | WindowPart::Progress | WindowPart::Queue);
  End(0);
  Message(CommandRefusedMessage(texts_, error));
}

}  // namespace vantreo
