#pragma once
// The main window's controller wired to fakes, started over a program folder
// with the delivered language file (English, every option off, the version
// check over), with real source and destination folders, for driving batches
// from the window by hand: each command the runner is given is answered by a
// scripted completion.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/batch/batch_messages.h"
#include "core/batch/machine.h"
#include "core/media/output_profile.h"
#include "ui/window/file_list_message.h"
#include "core/files/file_text.h"
#include "core/i18n/languages.h"
#include "support/encoded_file.h"
#include "support/temp_folder.h"
#include "support/ui_fakes.h"
#include "ui_harness.h"

namespace vantreo::test {

// Real reports of the encoder's information run.
inline std::string InfoReport(const std::string& name) {
  return ReadFileText(std::string(VANTREO_FIXTURES_DIR) + "/encoder/info/5.1/" + name + ".txt");
}

// A report of a 5-second 640x480 source.
inline std::string GoodReport() { return InfoReport("avi_mpeg4_mp3_640x480_25"); }

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline const std::string kSiteBase = "http://site.test/";

// Rig is FakeWindow, or LoggingWindow where a test looks at the order of
// the desktop's calls.
template <typename Rig>
class BatchDriver {
 public:
  BatchDriver() {
    rig.system.programFolder = programFolder.path();
    rig.settings.values = {{"Language", "English"},   {"SiteBaseUrl", kSiteBase}, {"optOverwrite", "0"},
                           {"optShowVuzuDevod", "0"}, {"optParallel", "0"}};
    controller.StartUp();
    controller.versionCheck().Failed();
    std::filesystem::create_directories(folder.path() / "src");
    std::filesystem::create_directories(folder.path() / "out");
    controller.EditDestination(Destination());
  }

  std::string Destination() const { return (folder.path() / "out").string() + "/"; }
  // A source file of that name (an empty file: the fake encoder's reports
  // describe it); only files are sent to the encoder.
  std::string Source(const std::string& name) const {
    const std::filesystem::path path = folder.path() / "src" / name;
    if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary).flush();
    return path.string();
  }
  std::string Output(const std::string& baseName) const { return Destination() + baseName + ".mp4"; }
  std::string Text(const std::string& key) const { return controller.texts().GetText(key); }
  // The failure message's last lines: where the batch's log is.
  std::string LogLine() const {
    EXPECT_FALSE(controller.batch().LogPath().empty()) << "the batch wrote no log";
    return "\n\n" + FilledText(controller.texts(), kKeyBatchLog, {controller.batch().LogPath()});
  }
  const MainWindowState& state() const { return controller.state(); }

  void Tick(int seconds) { rig.Tick(seconds); }
  // A second passes: true when the elapsed time shown moved, as it does only
  // while a batch runs.
  bool ElapsedTimeTicks() {
    const std::string before = state().progress.elapsed;
    Tick(1);
    return state().progress.elapsed != before;
  }
  // The user picks a language of the selector on the Options page.
  void PickLanguage(const std::string& language) {
    const auto item = std::find(kSelectorLanguages.begin(), kSelectorLanguages.end(), language);
    ASSERT_NE(item, kSelectorLanguages.end()) << language;
    controller.PickLanguage(static_cast<int>(item - kSelectorLanguages.begin()));
  }
  // The user closes the main window; true when the close is refused.
  bool CloseMainWindow() { return !controller.RequestClose(); }

  // Sources dropped on the queue from the file manager.
  void Queue(const std::vector<std::string>& sources) { controller.AddDroppedSources(sources); }
  // Every entry selected, then Delete.
  void ClearQueue() {
    controller.SelectSources(std::vector<bool>(state().queue.rows.size(), true));
    controller.RemoveSelectedSources();
    ASSERT_TRUE(state().queue.rows.empty());
  }

  // The completion of the command under way, as the runner reports it; then
  // the event loop's next turn, which shows a question the batch asked.
  void Complete(const std::string& report, int exitStatus = 1) {
    ASSERT_NE(runners.current, nullptr) << "no command runs";
    runners.Complete(report, exitStatus);
    rig.alarms.RingDueAlarms();
  }
  // Ends that many information runs with the report, the oldest first.
  void CompleteInfoRuns(std::size_t count, const std::string& report = GoodReport()) {
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(runners.CompleteOldestInfo(report, 1)) << "no information run is under way";
      rig.alarms.RingDueAlarms();
    }
  }
  // The file the encoding run under way writes, as its command names it.
  std::string TemporaryOutput() const {
    if (runners.commands.empty() || runners.commands.back().arguments.empty()) return {};
    const CommandLine& command = runners.commands.back();
    if (command.arguments.front() != "-y") return {};  // an information run
    return command.arguments.back();
  }
  // A successful encoding run: the encoder writes its file, then exits with 0.
  void CompleteEncoding(const std::string& tag = "encoded") {
    const std::string temporary = TemporaryOutput();
    ASSERT_FALSE(temporary.empty()) << "no encoding run is under way";
    ASSERT_TRUE(std::filesystem::exists(temporary)) << temporary;
    WriteFile(temporary, EncodedFile(tag));
    Complete("", 0);
  }

  std::size_t CommandCount() const { return runners.commands.size(); }
  // How many encoders run side by side with several files at once, on the
  // fake machine.
  std::size_t EncodersAtOnce() const {
    return EncodersForMachine(rig.system.cores, rig.system.memory, DefaultOutputProfile().encoderMemory);
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const FakeDesktop::Message& message : desktop.messages) texts.push_back(message.text);
    return texts;
  }
  // The files of the destination folder, hidden ones included.
  std::vector<std::string> DestinationFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ProgramFolder programFolder;
  Rig rig;
  MainWindowController& controller = rig.controller;
  decltype(Rig::desktop)& desktop = rig.desktop;
  FakeRunnerFactory& runners = rig.runners;
  TempFolder folder;
};

template <typename Rig>
class BatchWindowOn : public ::testing::Test, public BatchDriver<Rig> {};

using BatchWindow = BatchWindowOn<FakeWindow>;
using LoggedBatchWindow = BatchWindowOn<LoggingWindow>;

}  // namespace vantreo::test
