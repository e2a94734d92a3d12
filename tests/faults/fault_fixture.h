#pragma once
// One real program run per test: the program's own start-up (settings file,
// language file, timer library, version check), real widgets on the offscreen
// platform, the real runner and encoder. After each fault the test checks
// that the window is usable and that nothing is left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "platform/qt_program.h"
#include "temp_folder.h"

namespace vantreo::test {

class FaultTest : public ::testing::Test {
 protected:
  FaultTest();
  ~FaultTest() override;

  // Writes the settings file and the language file, creates the program and
  // runs its start-up, then waits until the version check has ended.
  void StartProgram();

  Program& p() { return program_->program(); }
  MainWindow& window() { return program_->window(); }
  std::string Text(const std::string& key);

  std::string Source(const std::string& name) const { return (folder_.path() / "src" / name).string(); }
  std::string Destination() const { return destination_; }
  std::string Output(const std::string& baseName) const { return destination_ + baseName + ".mp4"; }

  // Makes a clip of the given length in the source folder.
  void MakeSource(const std::string& name, double seconds);
  // Appends the paths to the queue, as the user's drop does.
  void Queue(const std::vector<std::string>& paths);

  void Click(const std::string& control);
  void ClickInCancelDialog(const std::string& control);

  // Waits (bounded) until no batch runs and the Convert button is back.
  bool WaitForBatchEnd(int timeoutMs = 120000);
  // Waits until the encoding run of row has written its temporary output.
  bool WaitForEncodingOf(int row, const std::string& baseName);

  // The window reacts to the user again, no encoder process is left, no
  // temporary output lies anywhere in the test's folder, and the output that
  // lay in the destination before the batch is unchanged (unless the
  // destination itself was taken away).
  void ExpectUsableAndClean(bool destinationKept = true);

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
  std::unique_ptr<QtProgram> program_;
  MessageBoxAnswerer answerer_;

 private:
  std::string earlierOutput_;
};

}  // namespace vantreo::test
