/*
 * Turns the batch events it hears into timed records in a text file. BatchStarted opens the file
 * and writes its head; later handlers build a text that goes through Record to Write, and a
 * closing event goes through End, which also closes the file. The open file is the shared state:
 * while file_ is empty, Record, Write and End do nothing, so handlers work the same with or
 * without a log. CommandEnded keeps the tail of a job's report in tails_, so it has to be heard
 * before the job's outcome, whose record prints that tail and then frees it.
 */
#include "core/batch/batch_log.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/batch/failure.h"
#include "core/batch/outcome_names.h"
#include "core/text/utf8.h"
#include "core/version_check/version_check.h"

namespace vantreo {
namespace {

constexpr std::string_view kIndent = "  ";
// In front of each line of a report, so that none can pass for a record.
constexpr std::string_view kReportMark = "  | ";

// std::to_chars ignores the locale, so the decimal point is a dot on every system: 1.23456 with 3
// decimals gives "1.235". The number has to fit into 64 characters, as elapsed seconds do.
std::string Fixed(double value, int decimals) {
  std::array<char, 64> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  return std::string(text.data(), result.ptr);
}

std::string ExistingOutputsName(ExistingOutputs existing) {
  switch (existing) {
    case ExistingOutputs::Ask:
      return "ask";
    case ExistingOutputs::Replace:
      return "replace";
    case ExistingOutputs::Keep:
      return "keep";
  }
  return "ask";
}

std::string RunName(bool information) { return information ? "information run" : "encoding run"; }

// Jobs count from 0 but are shown from 1: job 0 of 3 gives "[1/3]".
std::string FileNumber(std::size_t job, std::size_t count) {
  return "[" + std::to_string(job + 1) + "/" + std::to_string(count) + "]";
}

}  // namespace

// Reads the report from its end, so that a long one costs no more than the lines looked at until
// count are kept. With P for progress lines, the lines P1, P2, "error", P3 give P2, "error", P3.
std::vector<std::string> ReportTail(std::string_view report, std::size_t count) {
  std::vector<std::string> lines;
  bool progressAfter = false;  // a later progress line has been kept
  while (!report.empty() && lines.size() < count) {
    const std::size_t cut = report.find_last_of("\r\n");
    const std::string_view line = cut == std::string_view::npos ? report : report.substr(cut + 1);
    // Without a further line break this was the first line of the report; emptying the view ends
    // the loop.
    report = cut == std::string_view::npos ? std::string_view() : report.substr(0, cut);
    // Also drops the empty piece between "\r" and "\n" and the one after a final line feed.
    // progressAfter stays as it is, so progress lines parted only by blank lines still count as
    // one row.
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const bool progress = IsProgressLine(line);
    // Going backwards, the latest progress line of a row is met first; the earlier ones are
    // dropped here until another kind of line resets the flag.
    if (progress && progressAfter) continue;
    progressAfter = progress;
    // Inserted in front, because the lines are found last to first and are returned in the order
    // of the report.
    lines.insert(lines.begin(), std::string(line));
  }
  return lines;
}

std::string QuotedText(std::string_view bytes) { return "\"" + VisibleText(bytes, "\"\\") + "\""; }

std::string CommandLines(const CommandLine& command, std::string_view indent) {
  std::string text = std::string(indent) + QuotedText(command.program);
  for (const std::string& argument : command.arguments) text += "\n" + std::string(indent) + QuotedText(argument);
  return text;
}

// Only a reference is kept, so the steps must outlive the log.
BatchLog::BatchLog(const BatchSteps& batch) : batch_(batch) {}

BatchLog::~BatchLog() = default;

void BatchLog::Open() {
  // The state of the previous batch goes first: whichever way this method returns early, Path() is
  // then empty and tails_ has one empty entry per job.
  file_.reset();
  path_.clear();
  tails_.assign(batch_.Jobs().size(), {});
  const BatchRequest& request = batch_.Request();
  if (request.logFolder.empty()) return;
  const auto now = std::chrono::system_clock::now();
  std::optional<NewBatchLog> log = request.logName.empty() ? CreateBatchLog(request.logFolder, now)
                                                           : OpenLastingLog(request.logFolder, request.logName);
  if (!log) return;
  file_ = std::move(log->file);
  path_ = std::move(log->path);
  // Records are timed by the steady clock, which a change of the system time cannot move; the
  // system clock only gives the date in the head.
  start_ = std::chrono::steady_clock::now();
  const std::vector<Job>& jobs = batch_.Jobs();
  std::string head = "Vantreo " + std::string(kProgramVersion) + ", batch log\n";
  head += "Started: " + UtcText(now) + "\n";
  head += "Destination: " + QuotedText(request.destination) + "\n";
  head += "Profile: " + request.profile.id + "\n";
  head += "Encoders at once: " + std::to_string(request.encodersAtOnce) + "\n";
  head += "Existing outputs: " + ExistingOutputsName(request.existingOutputs) + "\n";
  head += std::string("Subtitles: ") + (request.subtitles ? "burnt in" : "no") + "\n";
  head += "Files: " + std::to_string(jobs.size()) + "\n";
  for (std::size_t i = 0; i < jobs.size(); ++i)
    head += std::string(kIndent) + FileNumber(i, jobs.size()) + " " + QuotedText(jobs[i].source) + " -> " +
            QuotedText(jobs[i].output) + "\n";
  // Goes straight to Write, since the head carries no elapsed time; the extra line feed leaves an
  // empty line before the first record.
  Write(head + "\n");
}

// A record for job 1 of 5 after 12.3456 seconds begins "+12.346s [2/5] ". The total is the number
// of jobs at that moment, so it grows when files join the batch.
void BatchLog::Record(std::optional<std::size_t> job, const std::string& text) {
  if (!file_) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string line = "+" + Fixed(seconds, 3) + "s ";
  if (job) line += FileNumber(*job, batch_.Jobs().size()) + " ";
  Write(line + text + "\n");
}

namespace {

// ", video and audio copied": what of the source the output holds unchanged.
std::string CopiedNote(const CopiedStreams& copied) {
  if (copied.video && copied.audio) return ", video and audio copied";
  if (copied.video) return ", video copied";
  if (copied.audio) return ", audio copied";
  return {};
}

}  // namespace

std::string BatchLog::Details(std::size_t index) const {
  const Job& job = batch_.Jobs()[index];
  std::string text;
  if (job.failure && job.failure->signal) text += "\n" + std::string(kIndent) + SignalText(*job.failure->signal);
  // A problem takes precedence: its detail is used even when it is empty, and the failure's detail
  // counts only for a job without a problem.
  const std::string said = job.problem ? job.problemDetail : job.failure ? job.failure->detail : std::string();
  if (!said.empty()) text += "\n" + std::string(kIndent) + "encoder said: " + VisibleText(said);
  // A skipped job can have a tail from its information run, which says nothing about the output
  // that was kept.
  if (job.outcome != JobOutcome::Skipped && index < tails_.size() && !tails_[index].empty()) {
    text += "\n" + std::string(kIndent) + "last lines of its report:";
    for (const std::string& line : tails_[index]) text += "\n" + std::string(kReportMark) + VisibleText(line);
  }
  return text;
}

void BatchLog::Outcome(std::size_t index) {
  const Job& job = batch_.Jobs()[index];
  std::string text = OutcomeName(job.outcome);
  const std::string reason = ReasonName(job);
  if (!reason.empty()) text += " (" + reason + ")";
  if (job.outcome == JobOutcome::Converted || job.outcome == JobOutcome::Skipped) text += ": " + QuotedText(job.output);
  if (job.outcome == JobOutcome::Converted) text += CopiedNote(job.copied);
  // Details reads the tail, so the record has to be written before the tail is dropped below.
  Record(index, text + Details(index));
  // A batch that stays open takes file after file: only the running ones keep theirs.
  if (index < tails_.size()) std::vector<std::string>().swap(tails_[index]);
}

void BatchLog::End(const std::string& text) {
  if (!file_) return;
  // This write can fail and give the log up, which empties file_; that is why file_ is tested
  // again before it is closed.
  Record(std::nullopt, text);
  // The last buffered bytes are written here: a full disk shows now.
  if (file_ && std::fclose(file_.release()) != 0) GiveUp();
}

void BatchLog::Write(const std::string& text) {
  if (!file_) return;
  // Flushing each record keeps the file up to date while the batch runs, and makes a failed write
  // show at the record concerned.
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() || std::fflush(file_.get()) != 0)
    return GiveUp();
  // Only a log with a given name is handed to TurnLastingLog, after each write; when that returns
  // false the log is given up as after a failed write.
  if (!batch_.Request().logName.empty() && !TurnLastingLog(path_, file_)) GiveUp();
}

void BatchLog::GiveUp() {
  // Closed before it is removed, since some systems refuse to delete an open file. The error_code
  // overload keeps a failed removal from throwing into the batch.
  file_.reset();
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove(path_, error);
  path_.clear();
}

void BatchLog::CommandStarted(std::size_t job, bool information, const CommandLine& command) {
  Record(job, RunName(information) + ":\n" + CommandLines(command, kIndent));
}

void BatchLog::CommandEnded(std::size_t job, bool information, const std::string& report, const RunEnd& end) {
  // Jobs that joined after Open have no entry yet.
  if (job >= tails_.size()) tails_.resize(job + 1);
  // The tail of an encoding run replaces that of the job's information run, so the outcome shows
  // the latest report.
  tails_[job] = ReportTail(report, kReportLines);
  Record(job, RunName(information) + (end.signal ? " ended: " : " ended with ") + RunEndText(end));
}

void BatchLog::CommandStopped(std::size_t job, bool information) {
  Record(job, RunName(information) + " stopped: it ran longer than the batch allows");
}

void BatchLog::Cancelled(const std::vector<Job>& jobs) {
  if (!file_) return;
  std::size_t converted = 0;
  for (const Job& job : jobs) converted += job.outcome == JobOutcome::Converted ? 1 : 0;
  End("Cancelled: " + std::to_string(converted) + " of " + std::to_string(CountedJobs(jobs)) + " files converted");
}

void BatchLog::AskExistingOutput(const std::string& output) {
  Record(std::nullopt, "asks whether to replace " + QuotedText(output));
}

void BatchLog::AskUnreadableSources(const std::vector<std::string>& sources) {
  std::string text = "asks whether to convert the others without the files the encoder cannot read:";
  for (const std::string& source : sources) text += "\n" + std::string(kIndent) + QuotedText(source);
  Record(std::nullopt, text);
}

void BatchLog::BatchStarted(const std::vector<Job>&) { Open(); }

void BatchLog::SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) {
  std::string text = "adds " + std::to_string(count) + (count == 1 ? " file:" : " files:");
  // first counts from 0: with first 3 and count 2 in a batch of five, the lines show [4/5] and
  // [5/5].
  for (std::size_t i = first; i < first + count && i < jobs.size(); ++i)
    text += "\n" + std::string(kIndent) + FileNumber(i, jobs.size()) + " " + QuotedText(jobs[i].source) + " -> " +
            QuotedText(jobs[i].output);
  Record(std::nullopt, text);
}

void BatchLog::EncodingEnded(const std::vector<Job>&, std::size_t index) { Outcome(index); }

void BatchLog::BatchStopped(StopReason reason, const std::string& path) {
  if (!file_) {
    // Stopped before it began: there is no log of this batch.
    path_.clear();
    return;
  }
  // The file that stopped it, with what the encoder said of it.
  const std::vector<Job>& jobs = batch_.Jobs();
  // An empty path must match no job, or one with an empty output would be taken for the cause.
  // Only the first match is recorded, even when several jobs share the path.
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (!path.empty() && (jobs[i].source == path || jobs[i].output == path)) {
      Record(i, "stops the batch (" + StopReasonName(reason) + ")" + Details(i));
      break;
    }
  End("Stopped (" + StopReasonName(reason) + ")" + (path.empty() ? "" : ": " + QuotedText(path)));
}

void BatchLog::JobRefused(const std::vector<Job>&, std::size_t index) { Outcome(index); }

void BatchLog::JobSkipped(const std::vector<Job>&, std::size_t index) { Outcome(index); }

void BatchLog::JobRemoved(const std::vector<Job>&, std::size_t index) { Record(index, "removed from the batch"); }

void BatchLog::BatchFinished(const std::vector<Job>& jobs) {
  // Converted, failed and skipped, in that order; a job with another outcome, such as Removed, is
  // in none of the counts.
  std::size_t counts[3] = {0, 0, 0};
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].outcome == JobOutcome::Converted) ++counts[0];
    if (jobs[i].outcome == JobOutcome::Failed) ++counts[1];
    if (jobs[i].outcome == JobOutcome::Skipped) ++counts[2];
  }
  End("Finished: " + std::to_string(counts[0]) + " converted, " + std::to_string(counts[1]) + " failed, " +
      std::to_string(counts[2]) + " kept");
}

// Closes the log, so a Cancelled heard after it adds no second closing record. The source with its
// number and the places searched are added only where the error has them.
void BatchLog::CommandRefused(const CommandError& error) {
  std::string text = "the command could not be started: " + VisibleText(error.description);
  if (!error.source.empty()) text += " (" + VisibleText(error.source) + ", " + std::to_string(error.number) + ")";
  if (error.notFound)
    text += "\n" + std::string(kIndent) + QuotedText(error.notFound->program) + " is neither in " +
            QuotedText(error.notFound->programFolder) + " nor on PATH " + QuotedText(error.notFound->searchPath);
  End(text);
}

}  // namespace vantreo
