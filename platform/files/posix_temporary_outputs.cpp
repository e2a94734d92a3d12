#include "platform/files/posix_temporary_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/new_file.h"
#include "core/files/paths.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_lock.h"
#include "platform/files/held_folder.h"
#include "platform/files/rename_at.h"

namespace vantreo {
namespace {

// Access for the program's user alone.
constexpr mode_t kOwnFolderMode = 0700;
// As a file the encoder creates: what the umask lets others do with the output.
constexpr mode_t kFileMode = 0666;
// Attempts that another program's doing may spoil (see SetUp) before the
// file fails to start.
constexpr int kSetUpAttempts = 20;

constexpr const char* kNotPrivate = "no folder of the program's own could be made in the destination folder";

class PosixHeldOutput : public HeldOutput {
 public:
  std::string folderPath;  // the output's folder as the output names it
  FileDescriptor folder;   // that folder, as it was when the run began
  FileDescriptor own;      // the run's folder in it
  std::string ownName;     // the run's folder's name in the output's folder
  FileDescriptor file;     // the file, holding its writer's lock
  std::string fileName;    // the file's name in the run's folder: the output's

  // Where the encoder finds the file: through the process's descriptor of the
  // run's folder, which no rename in the output's folder redirects.
  std::string EncoderPath() const override {
    const std::string process = OwnProcessId();
    if (process.empty()) return ShownPath();
    return "/proc/" + process + "/fd/" + std::to_string(own.get()) + "/" + fileName;
  }

  std::string ShownPath() const override { return folderPath + ownName + "/" + fileName; }

  std::optional<std::uint64_t> WrittenSize() const override {
    struct stat written;
    if (fstatat(own.get(), fileName.c_str(), &written, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(written.st_mode))
      return std::nullopt;
    return static_cast<std::uint64_t>(written.st_size);
  }

  bool FolderAtItsPath() const override { return PathNamesHeld(folderPath, folder.get()); }

  int MoveIntoPlace(AtOutputName atOutputName) override {
    return atOutputName == AtOutputName::Replace ? RenameReplacing(own.get(), fileName, folder.get(), fileName)
                                                 : RenameKeeping(own.get(), fileName, folder.get(), fileName);
  }

  void Release() override {
    file.Close();
    RemoveOwnFolder();
  }

  void Discard() override {
    // Closed first: a file system that keeps an open file's data under a
    // stand-in name (NFS) would keep the folder from going.
    file.Close();
    if (own.valid()) unlinkat(own.get(), fileName.c_str(), 0);
    RemoveOwnFolder();
  }

 private:
  // Removes the run's folder, once empty, when the name still names it.
  void RemoveOwnFolder() const {
    if (own.valid() && NamesHeld(folder.get(), ownName, own.get()))
      unlinkat(folder.get(), ownName.c_str(), AT_REMOVEDIR);
  }
};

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

SetUpResult SetUp(PosixHeldOutput& held) {
  const NewEntry made = CreateNewEntry(held.fileName, kTemporaryFolderSuffix, [&held](const std::string& name) {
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

// Removes the files of a temporary output's folder whose lock can be taken,
// then the folder once empty.
void RemoveIfAbandoned(int folder, const std::string& name) {
  const FileDescriptor own = OpenOwnFolder(folder, name);
  if (!own.valid()) return;
  // The output's file carries its writer's lock; the parts a run in pieces
  // writes beside it carry none. A folder is abandoned only when no file in
  // it is locked, and every lock is kept until its file is gone: a writer
  // that locks its new file after this finds it removed and starts again.
  std::vector<std::pair<std::string, FileDescriptor>> files;
  for (const std::string& entry : FolderEntries(own.get())) {
    FileDescriptor file(openat(own.get(), entry.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status;
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (TryLockFile(file.get()) != FileLock::Taken) return;
    files.emplace_back(entry, std::move(file));
  }
  for (const auto& [entry, file] : files) unlinkat(own.get(), entry.c_str(), 0);
  if (NamesHeld(folder, name, own.get())) unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

NewTemporary PosixTemporaryOutputs::Create(const std::string& output, AtOutputName atOutputName) {
  auto held = std::make_shared<PosixHeldOutput>();
  held->folderPath = PathFolder(output);
  held->folder = OpenFolder(held->folderPath);
  if (!held->folder.valid()) return {std::nullopt, CreationFailure(errno)};
  held->fileName = PathFileName(output);
  for (int attempts = 0; attempts < kSetUpAttempts; ++attempts) {
    const SetUpResult result = SetUp(*held);
    if (result.end == SetUpEnd::Made) return {TemporaryOutput(output, atOutputName, held), {}};
    // What the attempt made, as far as it is still its own.
    held->Discard();
    held->own = {};
    held->ownName.clear();
    if (result.end == SetUpEnd::Failed) return {std::nullopt, CreationFailure(result.error)};
  }
  return {std::nullopt, Failure{FailureKind::CouldNotStart, kNotPrivate}};
}

void PosixTemporaryOutputs::RemoveAbandoned(const std::string& folder) {
  const FileDescriptor held = OpenFolder(folder);
  if (!held.valid()) return;
  for (const std::string& name : FolderEntries(held.get()))
    if (IsTemporaryOutputName(name)) RemoveIfAbandoned(held.get(), name);
}

}  // namespace vantreo
