#pragma once
// "vantreo --watch DIR": the video files of a folder's tree converted as
// they land (see core/watch/folder_watch.h), through one open batch whose
// job table grows with each file taken. Each file's line is printed as
// --convert prints it; with --progress=json one stream tells of the whole
// watch. It runs until the system asks it to end, or with --once until
// nothing is left: the files found at the start and those that landed
// meanwhile converted.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/batch/batch.h"
#include "core/i18n/text_lookup.h"
#include "core/watch/folder_events.h"
#include "core/watch/folder_watch.h"
#include "core/watch/journal_files.h"
#include "ui/command_line/arguments.h"
#include "ui/command_line/convert_command.h"

namespace vantreo {

struct WatchCommandPorts {
  ConvertPorts command;
  FolderEventsFactory& folderEvents;
  JournalFiles& journal;
};

class WatchCommand : public BatchListener {
 public:
  // done receives the exit status once, when everything is over.
  WatchCommand(const WatchCommandPorts& ports, WatchTimes times, std::function<void(int)> done);

  // Checks the folder and the destination, starts the open batch, then the
  // watch. A folder that is none is bad usage; a destination or a journal
  // that cannot be used ends the watch at once, saying why.
  void Start(const WatchArguments& arguments);

  // The system asks the program to end: the batch stops as after a cancel
  // (encoders stopped, temporary files removed), a closing line says how far
  // it got, and done gets exitStatus. The files not converted yet are taken
  // again by the next watch.
  void Stop(int exitStatus);

  const TextLookup& texts() const { return texts_; }

  void BatchStarted(const std::vector<Job>& jobs) override;
  void SourcesAdded(const std::vector<Job>& jobs, std::size_t first, std::size_t count) override;
  void EncodingStarted(const std::vector<Job>& jobs, std::size_t index) override;
  void EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) override;
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override;
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override;
  void JobSkipped(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchStopped(StopReason reason, const std::string& path) override;
  void BatchFinished(const std::vector<Job>& jobs) override;
  void CommandRefused(const CommandError& error) override;

 private:
  void Take(std::vector<TakenFile> files);
  // A file has its outcome: its lines, and the journal's record.
  void Ended(const std::vector<Job>& jobs, std::size_t index);
  // With --once: closes the batch once no file waits to be whole or to be converted.
  void CloseWhenDone();
  void Print(const std::string& line);
  void Emit(const std::string& line);
  void Finish(int exitStatus);

  WatchCommandPorts ports_;
  WatchTimes times_;
  std::function<void(int)> done_;
  TextLookup texts_;
  Batch batch_;
  std::unique_ptr<FolderWatch> watch_;
  std::unordered_map<std::size_t, TakenFile> files_;  // the batch's jobs without their outcome, by index
  std::string folder_;
  std::string destination_;
  bool json_ = false;
  bool once_ = false;
  bool closed_ = false;
  bool finished_ = false;
};

}  // namespace vantreo
