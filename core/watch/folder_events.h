#pragma once
// What the system tells of the entries of watched folders, which the
// platform provides (inotify on Linux). Each folder is watched on its own;
// the folders made in it later are watched once the watch is told of them.
// Symbolic links are never followed.

#include <memory>
#include <string>
#include <vector>

namespace vantreo {

struct FolderEvent {
  enum class Kind {
    Closed,       // a file was closed after writing, or moved into the folder
    Writing,      // a file was written to (its close comes later)
    Gone,         // a file or folder was removed or moved away
    FolderAdded,  // a folder was made or moved into the folder
    Lost,         // the system dropped events: the folders must be looked at again
  };
  Kind kind = Kind::Lost;
  // The entry's path; a folder's ends with "/". Empty for Lost.
  std::string path;
  bool operator==(const FolderEvent&) const = default;
};

class FolderEventsListener {
 public:
  virtual ~FolderEventsListener() = default;
  // The events read together, in the order they happened.
  virtual void FolderChanged(const std::vector<FolderEvent>& events) = 0;
};

class FolderEvents {
 public:
  virtual ~FolderEvents() = default;
  // Reports the entries of folder (a path ending with "/") from now on, not
  // those of its subfolders; false when the system cannot watch it (no
  // events there: the watch's rescans find its files).
  virtual bool Watch(const std::string& folder) = 0;
};

class FolderEventsFactory {
 public:
  virtual ~FolderEventsFactory() = default;
  // The listener hears the events on the event loop's thread.
  virtual std::unique_ptr<FolderEvents> Create(FolderEventsListener& listener) = 0;
};

}  // namespace vantreo
