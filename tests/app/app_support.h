#pragma once
// Helpers of the whole-program tests: clips made by the encoder itself,
// ffprobe's view of an output, frames as raw bytes, the processes and files a
// batch may leave behind, a small filesystem that fills up, and an answerer
// for the program's message boxes.

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process_table.h"

namespace vantreo::test {

// Makes a clip with a test picture (or black when black is true) and a tone.
bool MakeClip(const std::string& path, double seconds, const char* size, bool black = false);

// "codec,width,height" of every stream of a file as ffprobe sees it; empty
// when ffprobe cannot read it.
std::vector<std::string> StreamSummary(const std::string& path);

// The grey picture of the frame at the given second, one byte per pixel.
std::string GreyFrame(const std::string& path, double second);

// Encoder processes whose parent is this test program.
std::vector<int> EncoderChildPids();

// The names of the files in folder, hidden ones included, sorted.
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);

// Every temporary output (a run's hidden folder ".NAME.XXXXXXXX.part", or
// anything else ending in ".part") below folder.
std::vector<std::string> TemporaryOutputsBelow(const std::filesystem::path& folder);

// Whether a temporary output of output (".NAME.XXXXXXXX.part" beside it) exists.
bool TemporaryOutputExists(const std::string& output);

// Writes bytes to a file, replacing what it held.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Random bytes, the same for the same seed.
std::string RandomBytes(std::size_t count, unsigned seed);

// A tmpfs of the given size mounted on a fresh folder, unmounted when it goes;
// read-only when asked. Mounting needs CAP_SYS_ADMIN; without it the mount is
// not made and error() says why.
class SmallFilesystem {
 public:
  enum class Access { ReadWrite, ReadOnly };
  // inodes: how many files and folders it holds, itself included (0: as
  // many as its size allows).
  SmallFilesystem(const std::filesystem::path& mountPoint, const std::string& size,
                  Access access = Access::ReadWrite, std::size_t inodes = 0);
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

// A scripted answer to a message box: a standard button, or a button of the
// program's own by its object name ("cmdReplace", "cmdKeep"), with the box's
// check box ("chkForAll") ticked first when asked.
struct BoxAnswer {
  BoxAnswer(QMessageBox::StandardButton standard) : standard(standard) {}  // NOLINT: reads as the button
  BoxAnswer(const char* buttonName, bool tickCheckBox = false) : buttonName(buttonName), tickCheckBox(tickCheckBox) {}
  QMessageBox::StandardButton standard = QMessageBox::NoButton;
  const char* buttonName = nullptr;
  bool tickCheckBox = false;
};

// Answers every message box the program opens, from inside its modal loop:
// with the next scripted answer, else with OK or No (Keep for the question
// before an existing output is replaced).
class MessageBoxAnswerer : public QObject {
 public:
  MessageBoxAnswerer();
  std::deque<BoxAnswer> answers;
  std::vector<std::string> texts;  // every message seen, in order

 private:
  void Poll();
  QTimer timer_;
};

}  // namespace vantreo::test
