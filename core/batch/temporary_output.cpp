/*
 * Decides whether a finished encoding takes its output's name. Commit puts the held file through
 * checks in a fixed order, from the exit status to the move itself, and the first that fails
 * becomes the returned failure. Either way the held output is let go of, so a commit ends the run.
 * The other functions recognise a run folder's name and word errors and paths for the user.
 */
#include "core/batch/temporary_output.h"

#include <algorithm>
#include <cerrno>

#include "core/files/file_error.h"
#include "core/files/new_file.h"

namespace vantreo {
namespace {

constexpr const char* kEmptyFile = "the encoder left an empty file";
constexpr const char* kNoFile = "the encoder left no file";
constexpr const char* kFolderMoved = "the destination folder was moved away from its path while the file was encoded";
constexpr const char* kNameTaken = "another file took the output's name while this one was encoded; it was kept";

bool AllAlphanumeric(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Gives the finished file the output's name; why not, if it did not.
std::optional<Failure> MoveIntoPlace(HeldOutput& held, AtOutputName atOutputName, int exitStatus) {
  if (exitStatus != 0) return Failure{FailureKind::EncoderFailed, {}};
  // The size is read before the move, so a missing or empty file never displaces an existing
  // output.
  const std::optional<std::uint64_t> size = held.WrittenSize();
  if (!size) return Failure{FailureKind::NotWhole, kNoFile};
  if (*size == 0) return Failure{FailureKind::NotWhole, kEmptyFile};
  // The output named where the user looks would not be the file.
  if (!held.FolderAtItsPath()) return Failure{FailureKind::OutputTaken, kFolderMoved};
  const int error = held.MoveIntoPlace(atOutputName);
  if (error == 0) return std::nullopt;
  if (error == EEXIST && atOutputName == AtOutputName::Keep) return Failure{FailureKind::OutputTaken, kNameTaken};
  return Failure{IsOutOfSpace(error) ? FailureKind::OutOfSpace : FailureKind::OutputTaken, ErrorWords(error)};
}

}  // namespace

bool IsTemporaryOutputName(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kTemporaryFolderSuffix)) return false;
  name.remove_suffix(kTemporaryFolderSuffix.size());
  // With the suffix gone, three characters at least must stand before the random ones: the leading
  // dot, one of the name and the dot after it. So ".a.Ab12Cd34.part" passes and "..Ab12Cd34.part"
  // does not.
  if (name.size() < kNewFileRandomCharacters + 3 || name[name.size() - kNewFileRandomCharacters - 1] != '.') return false;
  return AllAlphanumeric(name.substr(name.size() - kNewFileRandomCharacters));
}

Failure CreationFailure(int error) {
  return Failure{IsOutOfSpace(error) ? FailureKind::OutOfSpace : FailureKind::CouldNotStart, ErrorWords(error)};
}

std::string TemporaryOutput::ShownToUser(std::string text) const {
  const std::string path = held_->EncoderPath();
  const std::string shown = held_->ShownPath();
  if (shown == path) return text;
  // The search resumes after the inserted path, so a shown path that contains the encoder's path
  // is not replaced again.
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + shown.size()))
    text.replace(at, path.size(), shown);
  return text;
}

std::optional<Failure> TemporaryOutput::Commit(int exitStatus) const {
  const std::optional<Failure> failure = MoveIntoPlace(*held_, atOutputName_, exitStatus);
  if (failure)
    held_->Discard();
  else
    held_->Release();
  return failure;
}

}  // namespace vantreo
