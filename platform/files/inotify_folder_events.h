#pragma once
// The events of watched folders from inotify, read on the Qt event loop.

#include <QSocketNotifier>

#include <memory>
#include <string>
#include <unordered_map>

#include "core/watch/folder_events.h"

namespace vantreo {

class InotifyFolderEvents : public FolderEvents {
 public:
  explicit InotifyFolderEvents(FolderEventsListener& listener);
  ~InotifyFolderEvents() override;
  InotifyFolderEvents(const InotifyFolderEvents&) = delete;
  InotifyFolderEvents& operator=(const InotifyFolderEvents&) = delete;

  bool Watch(const std::string& folder) override;

 private:
  // Reads every event that waits and hands them on together.
  void Read();
  // The folder and those under it are watched no more (moved away).
  void Forget(const std::string& folder);

  FolderEventsListener& listener_;
  int descriptor_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unordered_map<int, std::string> folders_;  // by watch descriptor, each ending with "/"
};

class InotifyFolderEventsFactory : public FolderEventsFactory {
 public:
  std::unique_ptr<FolderEvents> Create(FolderEventsListener& listener) override {
    return std::make_unique<InotifyFolderEvents>(listener);
  }
};

}  // namespace vantreo
