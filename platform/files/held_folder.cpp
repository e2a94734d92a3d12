/*
 * Opens folders as descriptors and tells, by comparing file status, whether a name or path still
 * leads to what a descriptor holds. Entries are looked up relative to the held folder, so renaming
 * that folder does not redirect them.
 */
#include "platform/files/held_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vantreo {
namespace {

// An inode number is unique only within its device, so both must match.
bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

FileDescriptor OpenFolder(const std::string& path) {
  return FileDescriptor(open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileDescriptor OpenOwnFolder(int folder, const std::string& name) {
  FileDescriptor opened(openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status;
  // The owner is read from the descriptor already open, so swapping the name afterwards changes
  // nothing; on refusal opened closes itself.
  if (!opened.valid() || fstat(opened.get(), &status) != 0 || status.st_uid != geteuid()) return {};
  return opened;
}

std::vector<std::string> FolderEntries(int folder) {
  std::vector<std::string> names;
  // The listing reads through a descriptor of its own, from the start.
  const int own = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened gives an empty list, just as an empty folder does.
  if (own < 0) return names;
  DIR* listing = fdopendir(own);
  if (!listing) {
    close(own);
    return names;
  }
  while (const dirent* entry = readdir(listing))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  // Closes own as well, which fdopendir took over; only when that call fails is it closed by hand.
  closedir(listing);
  return names;
}

bool NamesHeld(int folder, const std::string& name, int held) {
  struct stat named, open;
  return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(held, &open) == 0 &&
         Same(named, open);
}

bool PathNamesHeld(const std::string& path, int held) {
  struct stat named, open;
  return stat(path.empty() ? "." : path.c_str(), &named) == 0 && fstat(held, &open) == 0 && Same(named, open);
}

}  // namespace vantreo
