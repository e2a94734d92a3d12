#include "core/files/new_file.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/text/utf8.h"

namespace vantreo {
namespace {

constexpr int kNameAttempts = 100;
// The longest file name the usual file systems take, in bytes.
constexpr std::size_t kLongestFileName = 255;

std::string RandomCharacters() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string text;
  for (std::size_t i = 0; i < kNewFileRandomCharacters; ++i) text += kAlphabet[pick(random)];
  return text;
}

// The stem as far as it fits beside the two dots, the random characters and
// the suffix; the random characters alone keep the name new.
std::string FittingStem(std::string_view stem, std::string_view suffix) {
  const std::size_t room = kLongestFileName - kNewFileRandomCharacters - suffix.size() - 2;
  if (stem.size() <= room) return std::string(stem);
  std::size_t cut = room;
  while (cut > 0 && IsContinuationByte(stem[cut])) --cut;
  return std::string(stem.substr(0, cut));
}

}  // namespace

// Exclusive creation ("x") never opens what is there already.
std::FILE* OpenNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

std::string OwnProcessId() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self", error);
  return error ? std::string() : self.filename().string();
}

bool FileNameFits(std::string_view name) { return name.size() <= kLongestFileName; }

NewEntry CreateNewEntry(std::string_view stem, std::string_view suffix,
                        const std::function<int(const std::string& name)>& create) {
  const std::string fitting = FittingStem(stem, suffix);
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    const std::string name = "." + fitting + "." + RandomCharacters() + std::string(suffix);
    error = create(name);
    if (error == 0) return {name, 0};
  }
  return {{}, error};
}

NewEntry CreateNewFile(const std::string& folder, std::string_view stem, std::string_view suffix) {
  NewEntry made = CreateNewEntry(stem, suffix, [&folder](const std::string& name) {
    std::FILE* file = OpenNewFile(folder + name);
    if (!file) return errno;
    std::fclose(file);
    return 0;
  });
  if (!made.path.empty()) made.path = folder + made.path;
  return made;
}

}  // namespace vantreo
