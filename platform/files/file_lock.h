#pragma once
// An advisory lock that says a file's writer still lives. It belongs to the
// opening of the file (an open file description), not to a process id: it
// holds across PID namespaces and, over NFSv4, across machines, and the
// system drops it when the writer's last descriptor of that opening closes,
// however the writer ends.

namespace vantreo {

enum class FileLock {
  Taken,          // this opening now holds the whole file's write lock
  HeldElsewhere,  // another opening holds a lock on it
  Unsupported,    // the file system keeps no such locks
};

// Tries, without waiting, to take the write lock on the whole file open for
// writing as fd.
FileLock TryLockFile(int fd);

}  // namespace vantreo
