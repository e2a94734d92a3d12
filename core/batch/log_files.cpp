/*
 * Names, creates, prunes and turns the log files of batches. CreateBatchLog makes a new file under
 * a name built from the time, process id and attempt, then prunes; PruneBatchLogs picks its
 * candidates through IsBatchLogName, so the name's builder and its checker must change together. A
 * lasting log goes another way: OpenLastingLog appends to a fixed name, and TurnLastingLog is
 * called after writes to move a full file aside. Folders are joined to names as plain text, so a
 * folder must end with "/".
 */
#include "core/batch/log_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/files/new_file.h"
#include "core/text/numbers.h"

namespace vantreo {
namespace {

constexpr std::string_view kPrefix = "batch-";
constexpr std::string_view kSuffix = ".log";
// "20261218T105503.123Z": the digits of each field, then the character after it.
constexpr std::string_view kTimeLayout = "00000000T000000.000Z";
// Bounds the search for a free name.
constexpr int kNameAttempts = 100;

// Pads with zeros on the left, so 7 at width 3 gives "007"; a number already wider than that is
// left whole.
std::string Digits(long long value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// Creates the folders of path that are missing, each readable by the user
// alone: a log names the user's files.
bool CreateFolders(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return true;
  // The recursion ends at a root or an empty path, neither of which can be created; parents are
  // made before their children.
  if (!path.has_relative_path() || !CreateFolders(path.parent_path())) return false;
  // Another program may create it at the same time.
  if (std::filesystem::create_directory(path, error))
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
  return std::filesystem::is_directory(path, error);
}

// The fields of a time in UTC, each with its digits, the milliseconds last.
std::vector<std::string> UtcFields(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Rounding down, rather than toward zero, keeps the time of day below from being negative even
  // for times before 1970.
  const auto milliseconds = floor<std::chrono::milliseconds>(time);
  const auto day = floor<days>(milliseconds);
  const year_month_day date(day);
  const hh_mm_ss clock(milliseconds - day);
  return {Digits(static_cast<int>(date.year()), 4), Digits(static_cast<unsigned>(date.month()), 2),
          Digits(static_cast<unsigned>(date.day()), 2),   Digits(clock.hours().count(), 2),
          Digits(clock.minutes().count(), 2),              Digits(clock.seconds().count(), 2),
          Digits(clock.subseconds().count(), 3)};
}

}  // namespace

std::string UtcText(std::chrono::system_clock::time_point time) {
  const std::vector<std::string> f = UtcFields(time);
  return f[0] + "-" + f[1] + "-" + f[2] + " " + f[3] + ":" + f[4] + ":" + f[5] + "." + f[6] + " UTC";
}

std::string BatchLogName(std::chrono::system_clock::time_point time, std::string_view processId, int attempt) {
  const std::vector<std::string> f = UtcFields(time);
  std::string name = std::string(kPrefix) + f[0] + f[1] + f[2] + "T" + f[3] + f[4] + f[5] + "." + f[6] + "Z";
  if (!processId.empty()) name += "-" + std::string(processId);
  // Attempts count from 0, so attempt 1 is the second try and its name ends in "-2".
  if (attempt > 0) name += "-" + std::to_string(attempt + 1);
  return name + std::string(kSuffix);
}

bool IsBatchLogName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  // Guards the indexing in the loop below. Only the form is checked, not the ranges: a month of 99
  // passes.
  if (name.size() < kTimeLayout.size()) return false;
  for (std::size_t i = 0; i < kTimeLayout.size(); ++i)
    if (kTimeLayout[i] == '0' ? !IsDigit(name[i]) : name[i] != kTimeLayout[i]) return false;
  // Then any number of "-" and digits: the process id and the attempt.
  name.remove_prefix(kTimeLayout.size());
  // Each round takes one "-" and its digits, so "-4242-2" takes two; a "-" with no digit after it
  // refuses the name.
  while (!name.empty()) {
    if (name.front() != '-' || name.size() < 2 || !IsDigit(name[1])) return false;
    name.remove_prefix(1);
    while (!name.empty() && IsDigit(name.front())) name.remove_prefix(1);
  }
  return true;
}

void PruneBatchLogs(const std::string& folder, std::size_t keep) {
  std::vector<std::filesystem::path> logs;
  std::error_code error;
  // An error while listing ends the walk without throwing, and the logs found so far are still
  // pruned.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from error, so that an entry whose type cannot be read is passed over instead of
    // ending the walk.
    std::error_code ignored;
    if (IsBatchLogName(it->path().filename().string()) && it->is_regular_file(ignored) && !it->is_symlink(ignored))
      logs.push_back(it->path());
  }
  if (logs.size() <= keep) return;
  // The times lead the names in a fixed layout: the oldest sort first.
  std::sort(logs.begin(), logs.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  // With 23 logs and keep at 20, indexes 0 to 2 are removed. A failed removal does not stop the
  // others.
  for (std::size_t i = 0; i + keep < logs.size(); ++i) std::filesystem::remove(logs[i], error);
}

std::optional<NewBatchLog> CreateBatchLog(const std::string& folder, std::chrono::system_clock::time_point time) {
  // The parent of "logs/" is "logs", so the trailing slash makes this create the log folder
  // itself.
  if (folder.empty() || !CreateFolders(std::filesystem::path(folder).parent_path())) return std::nullopt;
  const std::string processId = OwnProcessId();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = folder + BatchLogName(time, processId, attempt);
    if (LogFile file{OpenNewFile(path)}) {
      // Pruning comes after the creation, so the new file counts among those kept.
      PruneBatchLogs(folder, kKeptBatchLogs);
      return NewBatchLog{std::move(path), std::move(file)};
    }
    // Only a name already in use is worth another attempt; any other error would meet the next
    // name too.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<NewBatchLog> OpenLastingLog(const std::string& folder, const std::string& name) {
  if (folder.empty() || !CreateFolders(std::filesystem::path(folder).parent_path())) return std::nullopt;
  std::string path = folder + name;
  // Append mode creates a missing file and puts each write at the current end, even when another
  // run has written in between.
  LogFile file{std::fopen(path.c_str(), "ab")};
  if (!file) return std::nullopt;
  return NewBatchLog{std::move(path), std::move(file)};
}

bool TurnLastingLog(const std::string& path, LogFile& file, std::uintmax_t limit, int parts) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  const long written = std::ftell(file.get());
  // Appending, this run's file ends where it wrote last; a file at path that
  // is shorter (or none) is another than the one written to.
  const bool replaced = error || written < 0 || size < static_cast<std::uintmax_t>(written);
  // A file of exactly limit bytes stays in place.
  if (!replaced && size <= limit) return true;
  if (!replaced) {
    // Goes from the oldest part down, so that no part is overwritten before it has moved: with two
    // parts, .1 replaces .2, then the current file becomes .1. A missing part merely makes its
    // rename fail, which is ignored.
    for (int part = parts; part > 1; --part)
      std::filesystem::rename(path + "." + std::to_string(part - 1), path + "." + std::to_string(part), error);
    std::filesystem::rename(path, path + ".1", error);
  }
  // The new file is opened before reset closes the old one; on failure file is left null.
  file.reset(std::fopen(path.c_str(), "ab"));
  return file != nullptr;
}

}  // namespace vantreo
