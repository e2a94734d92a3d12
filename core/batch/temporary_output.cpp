#include "core/batch/temporary_output.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "core/files/paths.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kRandomCharacters = 8;
// The longest file name the usual file systems take, in bytes.
constexpr std::size_t kLongestFileName = 255;
constexpr std::string_view kSuffix = ".part";

std::string RandomCharacters() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string text;
  for (std::size_t i = 0; i < kRandomCharacters; ++i) text += kAlphabet[pick(random)];
  return text;
}

// Exclusive creation ("x"): fails when anything, a symbolic link included,
// already has the name.
bool CreateNew(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The output's name as far as it fits beside the dots, the random characters
// and the suffix, cut between whole characters; the random characters alone
// keep the name new.
std::string NamePart(const std::string& output) {
  std::string name = PathFileName(output);
  const std::size_t room = kLongestFileName - kRandomCharacters - kSuffix.size() - 2;
  if (name.size() <= room) return name;
  std::size_t cut = room;
  while (cut > 0 && IsContinuationByte(name[cut])) --cut;
  return name.substr(0, cut);
}

}  // namespace

std::optional<TemporaryOutput> TemporaryOutput::Create(const std::string& output) {
  const std::string folder = PathFolder(output);
  const std::string name = NamePart(output);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string path = folder + "." + name + "." + RandomCharacters() + std::string(kSuffix);
    if (CreateNew(path)) return TemporaryOutput(output, path);
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool TemporaryOutput::Commit(int exitStatus) const {
  std::error_code error;
  const bool written = exitStatus == 0 && std::filesystem::is_regular_file(path_, error) &&
                       std::filesystem::file_size(path_, error) > 0 && !error;
  if (written) {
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
