#pragma once
// One real program run per test: the program's own start-up (settings file,
// language file, timer library, version check), real widgets on the offscreen
// platform, the real runner and encoder. The test works in a folder of its
// own with a source folder and a destination that holds an output of an
// earlier batch; after a batch or a fault it checks that the window is usable
// and that nothing is left behind.

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/batch/batch_messages.h"
#include "platform/qt_program.h"
#include "support/temp_folder.h"

namespace vantreo::test {

// Records the addresses the program asks the desktop to open, so that no
// browser starts during a test.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder();
  ~UrlRecorder() override;
  QStringList urls;

 public slots:
  void Open(const QUrl& url);
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;

  // Writes the settings file and the language file, creates the program and
  // runs its start-up, then waits until the version check has ended.
  void StartProgram();

  MainWindowController& controller() { return program_->controller(); }
  const MainWindowState& state() { return program_->controller().state(); }
  MainWindow& window() { return program_->window(); }
  std::string Text(const std::string& key) { return controller().texts().GetText(key); }
  // The failure message's closing lines: where the latest batch's log is.
  std::string LogLine() {
    EXPECT_FALSE(controller().batch().LogPath().empty()) << "the batch wrote no log";
    return "\n\n" + FilledText(controller().texts(), kKeyBatchLog, {controller().batch().LogPath()});
  }

  std::string Source(const std::string& name) const { return (folder_.path() / "src" / name).string(); }
  std::string Destination() const { return destination_; }
  std::string Output(const std::string& baseName) const { return destination_ + baseName + ".mp4"; }
  // The file name of the output of baseName.
  static std::string OutputName(const std::string& baseName) { return baseName + ".mp4"; }

  // Makes a clip of the given length in the source folder.
  void MakeSource(const std::string& name, double seconds, const char* size = "320x240", bool black = false);
  // Drops the paths on the source list, as the user's file manager does.
  void Queue(const std::vector<std::string>& paths);

  // Clicks a visible, enabled control of the main window or of the cancel window.
  void Click(const std::string& control);
  void ClickInCancelDialog(const std::string& control);

  // Bounded waits: for the status text of a key; until no batch runs and the
  // Convert button is back; until the encoding run of row has created its
  // temporary output.
  bool WaitForStatus(const std::string& key);
  bool WaitForBatchEnd();
  bool WaitForEncodingOf(std::size_t row, const std::string& baseName);
  bool WaitForMessages(std::size_t count);
  // The job whose encoding run is under way; nothing outside the encoding runs.
  std::optional<std::size_t> EncodingRow();

  // The window reacts to the user again, no encoder process is left, no
  // temporary output lies anywhere in the test's folder, and the destination
  // holds exactly the earlier output and the given outputs (file names), the
  // earlier one unchanged (unless the destination itself was taken away).
  void ExpectUsableAndClean(const std::vector<std::string>& outputs, bool destinationKept = true);

  // Prints what the user saw, for the test log.
  void Describe(const std::string& fault);

  TempFolder folder_;
  std::string destination_;
  // Settings written before the start; the test may change them first.
  std::map<std::string, std::string> settings_;
  // When set, the settings file gets these bytes instead of settings_.
  std::optional<std::string> rawSettings_;
  // When set, the program folder's language file gets these bytes.
  std::optional<std::string> languageFile_;
  UrlRecorder urls_;
  MessageBoxAnswerer answerer_;
  std::unique_ptr<QtProgram> program_;

  static constexpr const char* kEarlierOutputName = "earlier.mp4";

 private:
  std::string earlierOutput_;
};

}  // namespace vantreo::test
