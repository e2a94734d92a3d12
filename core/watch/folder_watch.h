#pragma once
// A watched folder: the video files already in its tree and each one that
// lands later, taken once it is whole (see settling_files.h) and claimed in
// the journal (see watch_journal.h). The system's events say when a file is
// closed or a folder made; a rescan at an interval finds what no event told
// of (a file system without events, a folder the system could not watch)
// and the files whose claim a watch that ended left behind.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/batch/alarm.h"
#include "core/batch/job.h"
#include "core/files/file_identity.h"
#include "core/watch/folder_events.h"
#include "core/watch/journal_files.h"
#include "core/watch/settling_files.h"
#include "core/watch/watch_journal.h"
#include "core/watch/watched_tree.h"

namespace vantreo {

struct WatchTimes {
  // How long a file's size and modification time must stay the same.
  std::chrono::milliseconds stableFor{3000};
  // How often the whole tree is looked at again.
  std::chrono::milliseconds rescanEvery{60000};
};

struct WatchPorts {
  FolderEventsFactory& events;
  JournalFiles& journal;
  FileIdentities& identities;
  AlarmFactory& alarms;
};

// A file the watch took, to be converted.
struct TakenFile {
  std::string source;     // its path
  std::string subfolder;  // its folder relative to the watched folder
  FileVersion version;    // as the journal has it
};

class FolderWatch : public FolderEventsListener {
 public:
  using Clock = SettlingFiles::Clock;

  // taken hears the files taken at each look at the waiting ones, and after
  // the events of the folders: none, often, but the watch may have become
  // idle meanwhile.
  FolderWatch(const WatchPorts& ports, WatchedTree tree, const JournalPaths& journal, WatchTimes times,
              std::function<void(std::vector<TakenFile>)> taken,
              std::function<Clock::time_point()> now = [] { return Clock::now(); });

  // Opens the journal, then watches the tree and looks at its files; false
  // when the journal cannot be opened (and nothing is watched).
  bool Start();
  // Hears nothing more and takes nothing more.
  void Stop();

  // What became of a file taken.
  void Ended(const TakenFile& file, JobOutcome outcome);

  // No file waits to be whole (files being written, not yet closed, aside).
  bool Idle() const { return settling_.Idle(); }

  void FolderChanged(const std::vector<FolderEvent>& events) override;

 private:
  // Watches the folder and those under it, and looks at their files.
  void Look(const std::string& folder);
  // A file of the tree that was closed, or found by a look.
  void Consider(const std::string& path, bool closed);
  void Settle();
  void Rescan();
  void SetSettleAlarm();
  FileVersion Version(const std::string& path, const FileIdentity& identity) const;

  WatchPorts ports_;
  WatchedTree tree_;
  WatchTimes times_;
  std::function<void(std::vector<TakenFile>)> taken_;
  std::function<Clock::time_point()> now_;
  WatchJournal journal_;
  SettlingFiles settling_;
  std::unique_ptr<FolderEvents> events_;
  std::unique_ptr<Alarm> settleAlarm_;
  std::unique_ptr<Alarm> rescanAlarm_;
  bool stopped_ = false;
};

}  // namespace vantreo
