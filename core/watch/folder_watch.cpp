/*
 * Gathers files from folder events and from looks at the whole tree, lets settling_ hold them
 * until they keep still, then claims them in the journal and hands them to taken_. Consider
 * decides what enters settling_ and Settle takes out what is ready. One alarm serves all waits, so
 * the paths that change settling_ lead to SetSettleAlarm. Start must come before any event, since
 * it creates events_, and after Stop the handlers return at once.
 */
#include "core/watch/folder_watch.h"

#include <algorithm>
#include <utility>

#include "core/watch/folder_scan.h"

namespace vantreo {

FolderWatch::FolderWatch(const WatchPorts& ports, WatchedTree tree, const JournalPaths& journal, WatchTimes times,
                         std::function<void(std::vector<TakenFile>)> taken, std::function<Clock::time_point()> now)
    : ports_(ports),
      tree_(std::move(tree)),
      times_(times),
      taken_(std::move(taken)),
      now_(std::move(now)),
      journal_(ports.journal, journal, NewOwnerName()),
      settling_(times.stableFor),
      settleAlarm_(ports.alarms.CreateAlarm([this] { Settle(); })),
      rescanAlarm_(ports.alarms.CreateAlarm([this] { Rescan(); })) {}

bool FolderWatch::Start() {
  if (!journal_.Open()) return false;
  events_ = ports_.events.Create(*this);
  Look(tree_.Root());
  rescanAlarm_->Set(times_.rescanEvery);
  SetSettleAlarm();
  return true;
}

void FolderWatch::Stop() {
  stopped_ = true;
  settleAlarm_->Clear();
  rescanAlarm_->Clear();
}

void FolderWatch::Ended(const TakenFile& file, JobOutcome outcome) { journal_.Record(file.version, outcome); }

FileVersion FolderWatch::Version(const std::string& path, const FileIdentity& identity) const {
  return FileVersion{tree_.Relative(path), FileStamp{identity.size, identity.modifiedNanoseconds}};
}

void FolderWatch::Look(const std::string& folder) {
  // A rescan comes through here too, so Watch is called again for folders already watched.
  const FolderScan scan = ScanFolder(tree_, folder, [this](const std::string& found) { events_->Watch(found); });
  for (const std::string& file : scan.files) Consider(file, false);
}

void FolderWatch::Consider(const std::string& path, bool closed) {
  // A look leaves a held file alone, or rescans would keep restarting its wait; a close goes on,
  // as the content may have changed.
  if (!closed && settling_.Holds(path)) return;
  const std::optional<FileIdentity> identity = ports_.identities.Identify(path);
  // An empty file is no video yet; its writer's close tells when it is.
  if (!identity || identity->size == 0 || journal_.Settles(Version(path, *identity))) {
    // Drops what was held from before the close, such as a mark that the file is being written; a
    // look gets here only with files not held.
    if (closed) settling_.Gone(path);
    return;
  }
  if (closed)
    settling_.Closed(path, *identity, now_());
  else
    settling_.Found(path, *identity, now_());
}

void FolderWatch::FolderChanged(const std::vector<FolderEvent>& events) {
  if (stopped_) return;
  bool lost = false;
  for (const FolderEvent& event : events) {
    switch (event.kind) {
      case FolderEvent::Kind::Closed:
        if (tree_.TakesFile(event.path)) Consider(event.path, true);
        break;
      case FolderEvent::Kind::Writing:
        if (tree_.TakesFile(event.path)) settling_.Writing(event.path);
        break;
      case FolderEvent::Kind::Gone:
        // Needs no TakesFile check: a path that is not held changes nothing, and a folder's path
        // drops all files under it.
        settling_.Gone(event.path);
        break;
      case FolderEvent::Kind::FolderAdded:
        Look(event.path);
        break;
      case FolderEvent::Kind::Lost:
        // Only noted here, so that several losses in one batch cost a single rescan, after the
        // other events.
        lost = true;
        break;
    }
  }
  if (lost) {
    // Closes may be among the lost events: every file waits anew.
    settling_ = SettlingFiles(times_.stableFor);
    // Rescan sets the settle alarm and calls taken_ itself.
    return Rescan();
  }
  SetSettleAlarm();
  taken_({});
}

void FolderWatch::Settle() {
  if (stopped_) return;
  const std::vector<SettlingFiles::Settled> settled = settling_.Settle(now_(), ports_.identities);
  std::vector<TakenFile> taken;
  if (!settled.empty()) {
    std::vector<FileVersion> versions;
    for (const SettlingFiles::Settled& file : settled) versions.push_back(Version(file.path, file.identity));
    // The indexes point into versions, which keeps the order of settled, so one index finds both
    // path and version. Files not claimed are dropped, as settling_ has let go of them already.
    for (const std::size_t index : journal_.Claim(versions))
      taken.push_back(TakenFile{settled[index].path, tree_.Subfolder(settled[index].path), versions[index]});
  }
  SetSettleAlarm();
  taken_(std::move(taken));
}

void FolderWatch::Rescan() {
  if (stopped_) return;
  Look(tree_.Root());
  rescanAlarm_->Set(times_.rescanEvery);
  SetSettleAlarm();
  taken_({});
}

void FolderWatch::SetSettleAlarm() {
  const std::optional<Clock::time_point> end = settling_.NextEnd();
  if (!end) return settleAlarm_->Clear();
  // Rounded up, since an alarm that came early would find no wait ended: 1.2 ms left gives 2 ms.
  // An end already past gives 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end - now_());
  settleAlarm_->Set(std::max(left, std::chrono::milliseconds(0)));
}

}  // namespace vantreo
