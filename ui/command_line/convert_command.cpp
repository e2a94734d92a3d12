#include "ui/command_line/convert_command.h"

#include <algorithm>
#include <utility>

#include "core/batch/batch_messages.h"
#include "core/files/destination_check.h"
#include "core/files/paths.h"
#include "core/files/video_folders.h"
#include "core/progress/run_time.h"
#include "core/queue/given_files.h"
#include "core/queue/source_queue.h"
#include "ui/command_line/command_start.h"
#include "ui/command_line/console_report.h"
#include "ui/command_line/json_progress.h"

namespace vantreo {
namespace {

// The live bar is redrawn at most this often; the encoder prints twice a second per file.
constexpr std::chrono::milliseconds kBarInterval{200};
// Clears the terminal's line from the cursor on.
constexpr std::string_view kClearLine = "\r\x1b[K";

// The paths of the lines about files given, as the terminal shows them.
std::vector<std::string> TerminalNames(std::vector<std::string> paths) {
  for (std::string& path : paths) path = TerminalName(path);
  return paths;
}

std::vector<SubtitleMatch> TerminalNames(std::vector<SubtitleMatch> matches) {
  for (SubtitleMatch& match : matches) {
    match.subtitle = TerminalName(match.subtitle);
    if (match.video) match.video = TerminalName(*match.video);
  }
  return matches;
}

}  // namespace

ConvertCommand::ConvertCommand(const ConvertPorts& ports, std::function<void(int)> done,
                               std::function<Clock::time_point()> now)
    : ports_(ports),
      done_(std::move(done)),
      now_(std::move(now)),
      batch_(BatchPorts{ports.runners, ports.alarms, ports.identities, ports.outputs}, *this) {
  LoadTexts();
}

void ConvertCommand::LoadTexts() { texts_ = CommandTexts(ports_.system, ports_.settings); }

void ConvertCommand::Start(const ConvertArguments& arguments) {
  // A signal may have ended the command before it started.
  if (finished_) return;
  json_ = arguments.jsonProgress;
  const CommandDestination destination = ChooseDestination(arguments.destination);
  if (destination.check != DestinationCheck::Usable) {
    Print(DestinationMessage(texts_, TerminalName(destination.folder), destination.check));
    return Finish(kExitSomeFailed);
  }
  // A folder stands for the videos under it; the other files it holds are
  // counted in one line, and a folder without a video is named.
  const FoundSources found = FindSources(arguments.files);
  for (const std::string& folder : found.emptyFolders)
    Print(FileMessage(TerminalName(folder), texts_.GetText(kKeyFolderWithoutVideo)));
  if (found.leftOut > 0) Print(CountText(texts_, kKeyFolderFilesLeftOut, found.leftOut));
  // A subtitle file goes with its video rather than into the batch, and a
  // file whose name says it is no video is left out.
  std::vector<std::string> paths;
  for (const FoundSource& source : found.sources) paths.push_back(source.path);
  const GivenFiles given = SortGivenFiles(paths, true);
  unconverted_ = !found.emptyFolders.empty() || !given.noVideos.empty();
  // The same file given twice, under any spelling, is converted once.
  SourceQueue queue;
  queue.Add(DistinctFiles(given.sources, ports_.identities));
  for (const std::string& line :
       GivenFilesLines(texts_, TerminalNames(given.noVideos),
                       TerminalNames(MatchSubtitles(given.subtitles, queue.Entries())), arguments.subtitles))
    Print(line);
  BatchRequest request = CommandRequest(arguments, destination, texts_.Language(), ports_.system);
  for (const std::string& path : queue.Entries()) {
    const auto source = std::find_if(found.sources.begin(), found.sources.end(),
                                     [&path](const FoundSource& s) { return s.path == path; });
    request.sources.emplace_back(path, source->subfolder);
  }
  if (request.sources.empty() && unconverted_) return Finish(kExitSomeFailed);
  batch_.StartBatch(std::move(request));
}

void ConvertCommand::Stop(int exitStatus) {
  if (finished_) return;
  const std::vector<Job>& jobs = batch_.Jobs();
  const auto converted = static_cast<std::size_t>(
      std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome == JobOutcome::Converted; }));
  batch_.Cancel();
  // Whoever pressed Ctrl+C learns what became of the batch, below no bar.
  encoding_ = false;
  Print(FilledText(texts_, kKeyConvertStopped, {std::to_string(converted), std::to_string(jobs.size())}));
  Finish(exitStatus);
}

void ConvertCommand::Print(const std::string& line) {
  ports_.console.Write((barShown_ ? std::string(kClearLine) : std::string()) + line + "\n");
  barShown_ = false;
  DrawBar(true);
}

void ConvertCommand::DrawBar(bool force) {
  if (!encoding_ || finished_ || !ports_.console.IsTerminal()) return;
  const Clock::time_point now = now_();
  if (!force && now - lastBar_ < kBarInterval) return;
  lastBar_ = now;
  const double elapsed = std::chrono::duration<double>(now - conversionStart_).count();
  const BatchProgress& progress = batch_.Progress();
  const double position = progress.Position();
  const std::string bar = FittingBarLine(position, progress.Total(), progress.Finished(), progress.Files(),
                                         RemainingSeconds(position, progress.Total(), elapsed),
                                         ports_.console.Columns());
  ports_.console.WriteDroppable(std::string(kClearLine) + bar);
  barShown_ = true;
}

// The first call decides the exit status and later ones return at once. finished_ is set before
// done_ runs and also keeps DrawBar silent from then on. done_ comes last, when the bar is gone
// and the closing JSON line is out.
void ConvertCommand::Finish(int exitStatus) {
  if (finished_) return;
  if (barShown_) ports_.console.Write(kClearLine);
  barShown_ = false;
  finished_ = true;
  Emit(BatchEndedLine(batch_.Jobs(), exitStatus, batch_.LogPath()));
  done_(exitStatus);
}

// Only an output that an earlier file of the same command writes is asked
// about: the later file is kept out rather than overwrite the earlier one.
void ConvertCommand::AskExistingOutput(const std::string&) { batch_.AnswerExistingOutput(OutputAnswer::Skip); }

void ConvertCommand::Emit(const std::string& line) {
  if (json_) ports_.output.Write(line);
}

void ConvertCommand::BatchStarted(const std::vector<Job>& jobs) {
  Emit(BatchStartedLine(jobs, batch_.Request().encodersAtOnce));
}

void ConvertCommand::EncodingStarted(const std::vector<Job>& jobs, std::size_t index) {
  Emit(FileStartedLine(jobs, index));
  // The first encoding run: the information runs are over, every duration is known.
  if (!std::exchange(encoding_, true)) conversionStart_ = now_();
  DrawBar(true);
}

void ConvertCommand::EncodingProgress(const std::vector<Job>& jobs, std::size_t index,
                                      const std::vector<double>& times) {
  if (json_) ports_.output.WriteDroppable(ProgressLine(jobs, index, times.back(), batch_.Progress()));
  DrawBar(false);
}

void ConvertCommand::EncodingEnded(const std::vector<Job>& jobs, std::size_t index) {
  Emit(FileFinishedLine(jobs, index));
  Print(FileLine(texts_, jobs, index));
}

// An empty message prints nothing, yet the command still ends with kExitSomeFailed.
void ConvertCommand::BatchStopped(StopReason reason, const std::string& path) {
  const std::string message = StopMessage(texts_, reason, TerminalName(path));
  if (!message.empty()) Print(message);
  Finish(kExitSomeFailed);
}

void ConvertCommand::JobRefused(const std::vector<Job>& jobs, std::size_t index) {
  Emit(FileFinishedLine(jobs, index));
  Print(FileLine(texts_, jobs, index));
}

void ConvertCommand::BatchFinished(const std::vector<Job>& jobs) {
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (jobs[i].outcome == JobOutcome::Skipped) {
      Emit(FileFinishedLine(jobs, i));
      Print(FileLine(texts_, jobs, i));
    }
  const std::vector<std::string> closing = ClosingLines(texts_, jobs, batch_.LogPath());
  for (const std::string& line : closing) Print(line);
  Finish(closing.empty() && !unconverted_ ? kExitConverted : kExitSomeFailed);
}

void ConvertCommand::CommandRefused(const CommandError& error) {
  Print(CommandRefusedMessage(texts_, error));
  Finish(kExitSomeFailed);
}

}  // namespace vantreo
