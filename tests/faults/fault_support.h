#pragma once
// Helpers of the fault tests: what is left behind after a fault (processes,
// temporary outputs), a small filesystem that fills up, and the program folder
// and settings of the real program run under test.

#include <filesystem>
#include <string>
#include <vector>

namespace vantreo::test {

// Encoder processes whose parent is this test program.
std::vector<int> EncoderChildPids();

// Processes other than this one whose command line holds text.
std::vector<int> ProcessesMentioning(const std::string& text);

// Every unfinished output (".part" file) below folder.
std::vector<std::string> TemporaryOutputsBelow(const std::filesystem::path& folder);

// A tmpfs of the given size mounted on a fresh folder, unmounted when it goes.
// Mounting needs CAP_SYS_ADMIN; without it the mount is not made and error()
// says why.
class SmallFilesystem {
 public:
  SmallFilesystem(const std::filesystem::path& mountPoint, const std::string& size);
  ~SmallFilesystem();
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path mountPoint_;
  bool mounted_ = false;
  std::string error_;
};

// The folder of this test program, which the program under test takes as its
// program folder: the delivered language file is copied there and the timer
// library linked in from the build's program folder. Returns the folder.
std::string PrepareProgramFolder();

// Writes bytes to a file, replacing what it held.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The settings file of the program under test (the INI file of "Vantreo").
std::filesystem::path SettingsFile();

}  // namespace vantreo::test
