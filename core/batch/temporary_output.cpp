#include "core/batch/temporary_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/files/file_error.h"
#include "core/files/file_lock.h"
#include "core/files/held_folder.h"
#include "core/files/new_file.h"
#include "core/files/paths.h"
#include "core/files/rename_at.h"

namespace vantreo {

struct TemporaryOutput::Held {
  std::string folderPath;  // the output's folder as the output names it
  FileDescriptor folder;   // that folder, as it was when the run began
  FileDescriptor own;      // the run's folder in it
  std::string ownName;     // the run's folder's name in the output's folder
  FileDescriptor file;     // the file, holding its writer's lock
  std::string fileName;    // the file's name in the run's folder: the output's
  AtOutputName atOutputName = AtOutputName::Keep;
};

namespace {

constexpr std::string_view kSuffix = ".part";
// Access for the program's user alone.
constexpr mode_t kOwnFolderMode = 0700;
// As a file the encoder creates: what the umask lets others do with the output.
constexpr mode_t kFileMode = 0666;
// Attempts that another program's doing may spoil (see SetUp) before the
// file fails to start.
constexpr int kSetUpAttempts = 20;

constexpr const char* kEmptyFile = "the encoder left an empty file";
constexpr const char* kNoFile = "the encoder left no file";
constexpr const char* kFolderMoved = "the destination folder was moved away from its path while the file was encoded";
constexpr const char* kNameTaken = "another file took the output's name while this one was encoded; it was kept";
constexpr const char* kNotPrivate = "no folder of the program's own could be made in the destination folder";

bool AllAlphanumeric(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

Failure StartFailure(int error) {
  return Failure{IsOutOfSpace(error) ? FailureKind::OutOfSpace : FailureKind::CouldNotStart, ErrorWords(error)};
}

// How one attempt at the run's folder and its file ended. Spoiled: by
// another program, and a new name may do: the new folder was swapped for one
// that is not the program's, or removed while still empty by another
// instance's cleanup, or such a cleanup holds the new file's lock.
enum class SetUpEnd { Made, Spoiled, Failed };

struct SetUpResult {
  SetUpEnd end = SetUpEnd::Made;
  int error = 0;  // when it failed
};

constexpr SetUpResult kSpoiled{SetUpEnd::Spoiled, 0};

SetUpResult Failed(int error) { return {SetUpEnd::Failed, error}; }

bool OthersMayWrite(int folder) {
  struct stat status;
  return fstat(folder, &status) != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

SetUpResult SetUp(TemporaryOutput::Held& held) {
  const NewEntry made = CreateNewEntry(held.fileName, kSuffix, [&held](const std::string& name) {
    return mkdirat(held.folder.get(), name.c_str(), kOwnFolderMode) == 0 ? 0 : errno;
  });
  if (made.path.empty()) return Failed(made.error);
  held.ownName = made.path;
  held.own = OpenOwnFolder(held.folder.get(), held.ownName);
  if (!held.own.valid()) return kSpoiled;
  // The umask may have taken more than the others' access. A file system
  // without permissions of its own (FAT) refuses the change; it will do
  // where its mount lets nobody else write.
  if (fchmod(held.own.get(), kOwnFolderMode) != 0) {
    const int error = errno;
    if (OthersMayWrite(held.own.get())) return Failed(error);
  }
  held.file = FileDescriptor(
      openat(held.own.get(), held.fileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (!held.file.valid()) return errno == ENOENT ? kSpoiled : Failed(errno);
  if (TryLockFile(held.file.get()) == FileLock::HeldElsewhere) return kSpoiled;
  // A cleanup that took the lock first has removed the file before it let go.
  if (!NamesHeld(held.own.get(), held.fileName, held.file.get())) return kSpoiled;
  return {};
}

// Where the encoder finds the file: through the process's descriptor of the
// run's folder, which no rename in the output's folder redirects.
std::string HeldPath(const TemporaryOutput::Held& held) {
  const std::string process = OwnProcessId();
  if (process.empty()) return held.folderPath + held.ownName + "/" + held.fileName;
  return "/proc/" + process + "/fd/" + std::to_string(held.own.get()) + "/" + held.fileName;
}

// Removes the run's folder, once empty, when the name still names it.
void RemoveOwnFolder(const TemporaryOutput::Held& held) {
  if (held.own.valid() && NamesHeld(held.folder.get(), held.ownName, held.own.get()))
    unlinkat(held.folder.get(), held.ownName.c_str(), AT_REMOVEDIR);
}

// Gives the finished file the output's name; why not, if it did not.
std::optional<Failure> MoveIntoPlace(const TemporaryOutput::Held& held, int exitStatus) {
  if (exitStatus != 0) return Failure{FailureKind::EncoderFailed, {}};
  struct stat written;
  if (fstatat(held.own.get(), held.fileName.c_str(), &written, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(written.st_mode))
    return Failure{FailureKind::NotWhole, kNoFile};
  if (written.st_size == 0) return Failure{FailureKind::NotWhole, kEmptyFile};
  // The output named where the user looks would not be the file.
  if (!PathNamesHeld(held.folderPath, held.folder.get())) return Failure{FailureKind::OutputTaken, kFolderMoved};
  const bool replace = held.atOutputName == AtOutputName::Replace;
  const int error = replace ? RenameReplacing(held.own.get(), held.fileName, held.folder.get(), held.fileName)
                            : RenameKeeping(held.own.get(), held.fileName, held.folder.get(), held.fileName);
  if (error == 0) return std::nullopt;
  if (error == EEXIST && !replace) return Failure{FailureKind::OutputTaken, kNameTaken};
  return Failure{IsOutOfSpace(error) ? FailureKind::OutOfSpace : FailureKind::OutputTaken, ErrorWords(error)};
}

// Removes the files of a temporary output's folder whose lock can be taken,
// then the folder once empty.
void RemoveIfAbandoned(int folder, const std::string& name) {
  const FileDescriptor own = OpenOwnFolder(folder, name);
  if (!own.valid()) return;
  for (const std::string& entry : FolderEntries(own.get())) {
    const FileDescriptor file(
        openat(own.get(), entry.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status;
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    // The lock is kept until the file is gone: a writer that locks its new
    // file after this finds it removed and starts again.
    if (TryLockFile(file.get()) == FileLock::Taken) unlinkat(own.get(), entry.c_str(), 0);
  }
  if (NamesHeld(folder, name, own.get())) unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

bool IsTemporaryOutputName(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  if (name.size() < kNewFileRandomCharacters + 3 || name[name.size() - kNewFileRandomCharacters - 1] != '.') return false;
  return AllAlphanumeric(name.substr(name.size() - kNewFileRandomCharacters));
}

NewTemporary TemporaryOutput::Create(const std::string& output, AtOutputName atOutputName) {
  auto held = std::make_shared<Held>();
  held->folderPath = PathFolder(output);
  held->folder = OpenFolder(held->folderPath);
  if (!held->folder.valid()) return {std::nullopt, StartFailure(errno)};
  held->fileName = PathFileName(output);
  held->atOutputName = atOutputName;
  const TemporaryOutput attempt(output, {}, held);
  for (int attempts = 0; attempts < kSetUpAttempts; ++attempts) {
    const SetUpResult result = SetUp(*held);
    if (result.end == SetUpEnd::Made) return {TemporaryOutput(output, HeldPath(*held), held), {}};
    // What the attempt made, as far as it is still its own.
    attempt.Discard();
    held->own = {};
    held->ownName.clear();
    if (result.end == SetUpEnd::Failed) return {std::nullopt, StartFailure(result.error)};
  }
  return {std::nullopt, Failure{FailureKind::CouldNotStart, kNotPrivate}};
}

void TemporaryOutput::RemoveAbandoned(const std::string& folder) {
  const FileDescriptor held = OpenFolder(folder);
  if (!held.valid()) return;
  for (const std::string& name : FolderEntries(held.get()))
    if (IsTemporaryOutputName(name)) RemoveIfAbandoned(held.get(), name);
}

std::string TemporaryOutput::ShownToUser(std::string text) const {
  const std::string shown = held_->folderPath + held_->ownName + "/" + held_->fileName;
  if (shown == path_) return text;
  for (std::size_t at = text.find(path_); at != std::string::npos; at = text.find(path_, at + shown.size()))
    text.replace(at, path_.size(), shown);
  return text;
}

std::optional<Failure> TemporaryOutput::Commit(int exitStatus) const {
  const std::optional<Failure> failure = MoveIntoPlace(*held_, exitStatus);
  if (failure) {
    Discard();
  } else {
    held_->file.Close();
    RemoveOwnFolder(*held_);
  }
  return failure;
}

void TemporaryOutput::Discard() const {
  // Closed first: a file system that keeps an open file's data under a
  // stand-in name (NFS) would keep the folder from going.
  held_->file.Close();
  if (held_->own.valid()) unlinkat(held_->own.get(), held_->fileName.c_str(), 0);
  RemoveOwnFolder(*held_);
}

}  // namespace vantreo
