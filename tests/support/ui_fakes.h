#pragma once
// Fakes of the window logic's ports, and a main window controller wired to
// them, for tests of the window logic without a display.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/progress/run_time.h"
#include "support/core_fakes.h"
#include "ui/main_window/main_window_controller.h"
#include "ui/ports.h"

namespace vantreo::test {

class FakeDesktop : public Desktop {
 public:
  struct Message {
    std::string text;
    MessageButtons buttons;
    std::string details;  // scrolling details; empty for a plain message
  };
  std::vector<Message> messages;
  std::deque<MessageAnswer> answers;  // scripted answers to Yes/No questions; No when empty
  std::vector<std::string> urls;
  bool openSucceeds = true;
  int closeRequests = 0;
  int cancelDialogShows = 0;
  int cancelDialogCloses = 0;
  std::deque<std::vector<std::string>> sourceAnswers;
  struct SourceDialog {
    std::string initialFolder;
    std::vector<FileFilter> filters;
  };
  std::vector<SourceDialog> sourceDialogs;  // how each open dialog was opened
  std::deque<std::optional<std::string>> folderAnswers;
  std::vector<std::string> folderInitialFolders;
  bool windowActive = true;
  std::vector<std::pair<std::string, std::string>> notifications;  // summary, body
  // Outer frame size the shown cancel dialog reports, in twips.
  double cancelFrameWidth = 5310, cancelFrameHeight = 1290;
  // Called when the cancel question is shown, to report its frame as the
  // window system would.
  std::function<void()> onCancelShown;

  MessageAnswer MessageBoxWithDetails(const std::string& text, const std::string& details,
                                      MessageButtons buttons) override {
    messages.push_back({text, buttons, details});
    return Answer(buttons);
  }
  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) override {
    messages.push_back({text, buttons, {}});
    return Answer(buttons);
  }
  // The questions whether an output is replaced, and the scripted answers:
  // Replace for Yes, Keep for No, Keep when none is left.
  struct ReplaceQuestion {
    std::string text;
    bool offeredForAll = false;
  };
  std::vector<ReplaceQuestion> replaceQuestions;
  std::deque<ReplaceAnswer> replaceAnswers;
  ReplaceAnswer AskReplace(const std::string& text, bool offerForAll) override {
    replaceQuestions.push_back({text, offerForAll});
    if (replaceAnswers.empty()) return {};
    const ReplaceAnswer answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    return answer;
  }
  MessageAnswer Answer(MessageButtons buttons) {
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (answers.empty()) return MessageAnswer::No;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool OpenUrl(const std::string& url) override {
    urls.push_back(url);
    return openSucceeds;
  }
  void CloseMainWindow() override { ++closeRequests; }
  void ShowCancelDialog() override {
    ++cancelDialogShows;
    if (onCancelShown) onCancelShown();
  }
  void CloseCancelDialog() override { ++cancelDialogCloses; }
  std::vector<std::string> AskSourceFiles(const std::string& initialFolder,
                                          const std::vector<FileFilter>& filters) override {
    sourceDialogs.push_back({initialFolder, filters});
    if (sourceAnswers.empty()) return {};
    std::vector<std::string> answer = sourceAnswers.front();
    sourceAnswers.pop_front();
    return answer;
  }
  bool WindowActive() override { return windowActive; }
  void Notify(const std::string& summary, const std::string& body) override { notifications.emplace_back(summary, body); }
  std::optional<std::string> AskFolder(const std::string& initialFolder) override {
    folderInitialFolders.push_back(initialFolder);
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
  }
};

class FakeSystem : public System {
 public:
  std::string programFolder = "/opt/vantreo";
  std::string languageDisplayName = "English (United States)";
  char decimalSeparator = '.';
  unsigned cores = 4;
  std::uint64_t memory = 16ull << 30;
  std::vector<std::string> logLines;
  std::optional<int32_t> registerResult = 0;
  std::string registryPath;  // what the library names as its registry file
  std::vector<std::string> registerCalls;
  int screenWidth = 1920, screenHeight = 1080;
  double fontDpi = 96;

  std::string ProgramFolder() override { return programFolder; }
  std::string SystemLanguageDisplayName() override { return languageDisplayName; }
  std::string LocaleDecimalPoint() override { return std::string(1, decimalSeparator); }
  unsigned UsableCores() override { return cores; }
  std::uint64_t AvailableMemory() override { return memory; }
  void Log(const std::string& line) override { logLines.push_back(line); }
  std::optional<Registration> CallRegisterServer(const std::string& libraryPath) override {
    registerCalls.push_back(libraryPath);
    if (!registerResult) return std::nullopt;
    return Registration{*registerResult, registryPath};
  }
  int ScreenWidthPixels() override { return screenWidth; }
  int ScreenHeightPixels() override { return screenHeight; }
  double FontDpi() override { return fontDpi; }
};

// A clock the test moves by hand.
class FakeClock : public RunClock {
 public:
  TimePoint now{std::chrono::hours(1)};
  TimePoint Now() override { return now; }
  void Advance(std::chrono::milliseconds by) { now += by; }
};

// The main window's controller wired to fresh fakes; Desktop is FakeDesktop
// or a kind of it.
template <typename DesktopFake>
struct FakeWindowOn {
  DesktopFake desktop;
  FakeSystem system;
  FakeSettings settings;
  FakeRunnerFactory runners;
  FakeSocket socket;
  FakeAlarmFactory alarms;
  FakeFileIdentities identities;
  PlainTemporaryOutputs outputs;
  FakeClock clock;
  MainWindowController controller{
      MainWindowPorts{desktop, system, settings, runners, alarms, identities, outputs, socket, clock}};

  FakeWindowOn() {
    desktop.onCancelShown = [this] {
      controller.CancelQuestionFramed({0, 0, desktop.cancelFrameWidth, desktop.cancelFrameHeight});
    };
  }
  // Seconds pass, each ending with the one-second ticker.
  void Tick(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.Advance(std::chrono::seconds(1));
      controller.ElapsedTick();
    }
  }
};

using FakeWindow = FakeWindowOn<FakeDesktop>;

}  // namespace vantreo::test
