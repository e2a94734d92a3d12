#pragma once
// A fresh folder under the system's temporary folder, removed with its content
// when the test ends.

#include <filesystem>
#include <string>

namespace vantreo::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes the bytes as they stand and returns the file's path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vantreo::test
