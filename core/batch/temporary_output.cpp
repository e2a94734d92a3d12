/*
 * Gives a run a fresh file beside its output, then renames it into place or deletes it. Create
 * puts the process id into the name, and Commit or Discard ends the file's life; no destructor
 * does, so one of them has to be called. RemoveAbandoned reads the id back out of the names in a
 * folder to find files whose writer is gone.
 */
#include "core/batch/temporary_output.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/new_file.h"
#include "core/files/paths.h"
#include "core/text/numbers.h"

namespace vantreo {
namespace {

constexpr std::string_view kSuffix = ".part";
// The process table: a writer whose folder is gone from it has ended.
constexpr const char* kProcesses = "/proc";

bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

bool AllAlphanumeric(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// The writer's process id of a name made by Create (".NAME.XXXXXXXX.PID.part");
// empty for any other name.
std::string WriterOf(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kSuffix)) return {};
  name.remove_suffix(kSuffix.size());
  // Parsing from the end lets NAME hold dots: ".clip.mp4.Ab3dE6gH.4242.part" gives "4242" here and
  // leaves ".clip.mp4.Ab3dE6gH".
  const std::size_t pidDot = name.rfind('.');
  if (pidDot == std::string_view::npos || !AllDigits(name.substr(pidDot + 1))) return {};
  const std::string_view pid = name.substr(pidDot + 1);
  name = name.substr(0, pidDot);
  // The 3 stands for the first dot, a NAME of at least one character and the dot after it. The
  // size test comes first because the index would wrap below zero on a shorter name.
  if (name.size() < kNewFileRandomCharacters + 3 || name[name.size() - kNewFileRandomCharacters - 1] != '.') return {};
  if (!AllAlphanumeric(name.substr(name.size() - kNewFileRandomCharacters))) return {};
  return std::string(pid);
}

}  // namespace

std::optional<TemporaryOutput> TemporaryOutput::Create(const std::string& output) {
  const std::string writer = OwnProcessId();
  const std::string suffix = (writer.empty() ? "" : "." + writer) + std::string(kSuffix);
  std::optional<std::string> path = CreateNewFile(PathFolder(output), PathFileName(output), suffix);
  if (!path) return std::nullopt;
  return TemporaryOutput(output, std::move(*path));
}

void TemporaryOutput::RemoveAbandoned(const std::string& folder) {
  const std::string self = OwnProcessId();
  // Without a process table no writer can be known to have ended.
  if (self.empty()) return;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string writer = WriterOf(it->path().filename().string());
    if (writer.empty() || writer == self) continue;
    std::error_code ignored;
    // is_regular_file follows links, so a link to a regular file needs the second test.
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    // A look-up that fails counts as a running writer, so a file goes only when its process is
    // known to be absent.
    if (std::filesystem::exists(std::string(kProcesses) + "/" + writer, ignored) || ignored) continue;
    std::filesystem::remove(it->path(), ignored);
  }
}

bool TemporaryOutput::Commit(int exitStatus) const {
  std::error_code error;
  // file_size returns the largest value on failure, which passes "> 0"; the final test of error
  // catches that.
  const bool written = exitStatus == 0 && std::filesystem::is_regular_file(path_, error) &&
                       std::filesystem::file_size(path_, error) > 0 && !error;
  if (written) {
    // Both names lie in one folder, so the rename replaces an existing output in one step, without
    // copying.
    std::filesystem::rename(path_, output_, error);
    if (!error) return true;
  }
  Discard();
  return false;
}

void TemporaryOutput::Discard() const {
  std::error_code error;
  std::filesystem::remove(path_, error);
}

}  // namespace vantreo
