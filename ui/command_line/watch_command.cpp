/*
 * Runs one folder watch from its checks to its exit status. Start opens a batch without files,
 * then a FolderWatch whose callback, Take, feeds files into that batch. The batch reports back
 * through the listener methods, which print console lines and, with JSON on, event lines; Ended
 * also hands each file's outcome back to the watch. Every way out goes through Finish, where
 * finished_ keeps done_ from being called twice.
 */
#include "ui/command_line/watch_command.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/batch/batch_messages.h"
#include "core/files/default_destination.h"
#include "core/watch/watch_journal.h"
#include "ui/command_line/command_start.h"
#include "ui/command_line/console_report.h"
#include "ui/command_line/json_progress.h"

namespace vantreo {
namespace {

constexpr const char* kKeyWatchStarted = "watchStarted";
constexpr const char* kKeyJournalFailed = "error_watchJournal";

// The folder as the tree has it: absolute, without links, ending with "/";
// nothing when it is no folder.
std::optional<std::string> RealFolder(const std::string& path, bool mayBeMissing) {
  // weakly_canonical resolves the part of the path that exists and keeps the rest, so a folder
  // still to be created gets a comparable name too.
  std::error_code error;
  const std::filesystem::path real =
      mayBeMissing ? std::filesystem::weakly_canonical(path, error) : std::filesystem::canonical(path, error);
  if (error || (!mayBeMissing && !std::filesystem::is_directory(real, error))) return std::nullopt;
  const std::string text = real.string();
  // Exactly one closing slash lets two results be compared as text: "/v/in" becomes "/v/in/",
  // while the root "/" stays as it is.
  return text.ends_with('/') ? text : text + "/";
}

}  // namespace

// batch_ receives *this before watch_, files_ and the flags are constructed, so no event may come
// out of its constructor. texts_ and batch_ read the ports, which works because they are declared
// in that order.
WatchCommand::WatchCommand(const WatchCommandPorts& ports, WatchTimes times, std::function<void(int)> done)
    : ports_(ports),
      times_(times),
      done_(std::move(done)),
      texts_(CommandTexts(ports.command.system, ports.command.settings)),
      batch_(BatchPorts{ports.command.runners, ports.command.alarms, ports.command.identities,
                        ports.command.outputs}, *this) {}

void WatchCommand::Start(const WatchArguments& arguments) {
  // A signal may have ended the command before it started.
  if (finished_) return;
  // Set before the first check that can fail: Finish emits the ended line only when json_ is set,
  // so a refused folder gets its JSON line too.
  json_ = arguments.options.jsonProgress;
  once_ = arguments.once;
  const std::optional<std::string> folder = RealFolder(arguments.folder, false);
  if (!folder) {
    Print("vantreo: --watch needs a folder, and " + TerminalName(arguments.folder) + " is none");
    return Finish(kExitBadUsage);
  }
  const CommandDestination destination = ChooseDestination(arguments.options.destination);
  if (destination.check != DestinationCheck::Usable) {
    Print(DestinationMessage(texts_, TerminalName(destination.folder), destination.check));
    return Finish(kExitSomeFailed);
  }
  // The destination may not exist yet. When it cannot be resolved, its text as chosen is compared
  // instead.
  const std::string output = RealFolder(destination.folder, true).value_or(destination.folder);
  if (output == *folder) {
    Print("vantreo: --to names the watched folder itself; the MP4 files need a folder of their own");
    return Finish(kExitBadUsage);
  }
  // Both members must be filled before StartBatch, because BatchStarted writes them into the first
  // JSON line.
  folder_ = *folder;
  destination_ = destination.folder;
  BatchRequest request = CommandRequest(arguments.options, destination, texts_.Language(), ports_.command.system);
  request.open = true;
  // Another folder, destination or profile is another watch, with a journal and a log of its own.
  const std::string name = WatchName(folder_, output, request.profile.id);
  request.logName = name + ".log";
  batch_.StartBatch(std::move(request));
  // StartBatch can report BatchStopped or CommandRefused before it returns; the command is over
  // then and no watch may be created.
  if (finished_) return;
  watch_ = std::make_unique<FolderWatch>(
      WatchPorts{ports_.folderEvents, ports_.journal, ports_.command.identities, ports_.command.alarms},
      WatchedTree(folder_, output), WatchJournalPaths(WatchJournalFolder(), name), times_,
      [this](std::vector<TakenFile> files) { Take(std::move(files)); });
  // The batch is already open here, so it is cancelled before the command ends. Finish still calls
  // Stop on this watch, though its Start returned false.
  if (!watch_->Start()) {
    batch_.Cancel();
    Print(FilledText(texts_, kKeyJournalFailed, {TerminalName(WatchJournalPaths(WatchJournalFolder(), name).journal)}));
    return Finish(kExitSomeFailed);
  }
  Print(FilledText(texts_, kKeyWatchStarted, {TerminalName(folder_), TerminalName(destination_)}));
  // With --once and nothing to convert, no file would ever end and trigger the check, so it is
  // made here as well.
  CloseWhenDone();
}

// A second signal, or one after the normal end, does nothing. With five jobs of which three have
// the outcome Converted, the closing line gets 3 and 5.
void WatchCommand::Stop(int exitStatus) {
  if (finished_) return;
  const std::vector<Job>& jobs = batch_.Jobs();
  const auto converted = static_cast<std::size_t>(
      std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome == JobOutcome::Converted; }));
  batch_.Cancel();
  Print(FilledText(texts_, kKeyConvertStopped, {std::to_string(converted), std::to_string(jobs.size())}));
  Finish(exitStatus);
}

void WatchCommand::Take(std::vector<TakenFile> files) {
  // A closed batch takes no more files, so what the watch still delivers is left aside.
  if (finished_ || closed_) return;
  if (!files.empty()) {
    // The files join the job table at its end, in their order.
    std::size_t index = batch_.Jobs().size();
    std::vector<BatchSource> sources;
    for (TakenFile& file : files) {
      sources.emplace_back(file.source, file.subfolder);
      // The index is predicted: with four jobs in the table, two files get 4 and 5. The entries
      // must exist before Add, since a job that ends during that call is looked up here. The move
      // comes after the source and subfolder were read.
      files_.emplace(index++, std::move(file));
    }
    batch_.Add(sources);
  }
  // Reached with an empty list too, so the watch can prompt the check without delivering a file.
  CloseWhenDone();
}

void WatchCommand::CloseWhenDone() {
  // watch_ is still null while StartBatch runs, and events may already arrive then.
  if (!once_ || closed_ || finished_ || !watch_ || !watch_->Idle()) return;
  const BatchProgress& progress = batch_.Progress();
  if (progress.Finished() < progress.Files()) return;
  // Set before Close, so that events raised by that call cannot close the batch a second time.
  closed_ = true;
  batch_.Close();
}

void WatchCommand::Print(const std::string& line) { ports_.command.console.Write(line + "\n"); }

// Unlike Print, this adds no line feed.
void WatchCommand::Emit(const std::string& line) {
  if (json_) ports_.command.output.Write(line);
}

void WatchCommand::Finish(int exitStatus) {
  if (finished_) return;
  // Set before the calls below, so that a Finish reached through one of them returns at once. The
  // watch stops first, and done_ comes last, after the ended line.
  finished_ = true;
  if (watch_) watch_->Stop();
  Emit(WatchEndedLine(batch_.Jobs(), exitStatus, batch_.LogPath()));
  done_(exitStatus);
}

void WatchCommand::BatchStarted(const std::vector<Job>&) {
  Emit(WatchStartedLine(folder_, destination_, batch_.Request().encodersAtOnce));
}

void WatchCommand::SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count; ++i) Emit(FileQueuedLine(jobs, i));
}

void WatchCommand::EncodingStarted(const std::vector<Job>& jobs, std::size_t index) {
  Emit(FileStartedLine(jobs, index));
}

void WatchCommand::EncodingProgress(const std::vector<Job>& jobs, std::size_t index,
                                    const std::vector<double>& times) {
  // Only progress may be dropped, since the next line replaces it; the other events go through
  // Write.
  if (json_) ports_.command.output.WriteDroppable(ProgressLine(jobs, index, times.back(), batch_.Progress()));
}

void WatchCommand::Ended(const std::vector<Job>& jobs, std::size_t index) {
  Emit(FileFinishedLine(jobs, index));
  Print(FileLine(texts_, jobs, index));
  const auto file = files_.find(index);
  if (file != files_.end()) {
    // The watch learns the outcome before CloseWhenDone asks whether it is idle. watch_ exists
    // whenever an entry is found, because only Take, the watch's own callback, adds entries.
    watch_->Ended(file->second, jobs[index].outcome);
    files_.erase(file);
  }
  CloseWhenDone();
}

void WatchCommand::EncodingEnded(const std::vector<Job>& jobs, std::size_t index) { Ended(jobs, index); }

void WatchCommand::JobRefused(const std::vector<Job>& jobs, std::size_t index) { Ended(jobs, index); }

void WatchCommand::JobSkipped(const std::vector<Job>& jobs, std::size_t index) { Ended(jobs, index); }

void WatchCommand::BatchStopped(StopReason reason, const std::string& path) {
  const std::string message = StopMessage(texts_, reason, TerminalName(path));
  if (!message.empty()) Print(message);
  Finish(kExitSomeFailed);
}

void WatchCommand::BatchFinished(const std::vector<Job>& jobs) {
  const std::vector<std::string> closing = ClosingLines(texts_, jobs, batch_.LogPath());
  for (const std::string& line : closing) Print(line);
  // The closing lines decide the status: none means that everything was converted.
  Finish(closing.empty() ? kExitConverted : kExitSomeFailed);
}

void WatchCommand::CommandRefused(const CommandError& error) {
  Print(CommandRefusedMessage(texts_, error));
  Finish(kExitSomeFailed);
}

}  // namespace vantreo
