#pragma once
// A program folder for logic tests: a fresh temporary folder, optionally holding
// a copy of the delivered language file, removed when the test ends. The
// process's current folder is put back afterwards, since the startup changes it.

#include <filesystem>
#include <string>

namespace vantreo::test {

class ProgramFolder {
 public:
  explicit ProgramFolder(bool withLanguageFile = true);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previousCurrent_;
};

}  // namespace vantreo::test
