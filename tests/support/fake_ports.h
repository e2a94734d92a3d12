/*
 * Stands in for the desktop, runner, settings, socket and system ports of a Program, so that its
 * logic runs with no window, process or network. A test attaches one set of fakes, queues scripted
 * answers or sets public fields, runs the logic and then reads back what the fakes recorded.
 * Runner events are not produced here: the test raises them itself through the current runner's
 * events(). The Program is given plain addresses of the fakes, so they have to stay alive while it
 * uses its ports.
 */
#pragma once
// Small recording fakes of the platform ports, for logic tests without a display.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/program.h"

namespace vantreo::testing {

class FakeDesktop : public Desktop {
 public:
  struct Message {
    std::string text;
    MessageButtons buttons;
  };
  std::vector<Message> messages;
  std::deque<MessageAnswer> answers;  // scripted answers to Yes/No questions; No when empty
  std::vector<std::string> urls;
  int closeRequests = 0;
  int cancelDialogShows = 0;
  int cancelDialogCloses = 0;
  int repaints = 0;
  std::vector<int> sleeps;
  std::deque<std::string> sourceAnswers;
  std::deque<std::optional<DestinationAnswer>> destinationAnswers;
  std::vector<std::string> destinationInitialFolders;
  // Outer frame size the shown cancel dialog reports, in twips.
  double cancelFrameWidth = 5310, cancelFrameHeight = 1290;
  // Set by FakePorts::Attach; while it is null, showing and closing the dialog are only counted.
  FrmCancelModel* cancelForm = nullptr;

  // An Ok box is recorded but takes nothing from the queue. With one scripted answer, an Ok box
  // leaves it waiting, the first question takes it and a second question gets No.
  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) override {
    messages.push_back({text, buttons});
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (answers.empty()) return MessageAnswer::No;
    MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int OpenUrl(const std::string& url, int) override {
    urls.push_back(url);
    return 42;
  }
  void CloseMainWindow() override { ++closeRequests; }
  // The frame size is copied at each show, so a test changes cancelFrameWidth and
  // cancelFrameHeight before the dialog appears.
  void ShowCancelDialog() override {
    ++cancelDialogShows;
    if (cancelForm) {
      cancelForm->shown = true;
      cancelForm->window.frameWidth = cancelFrameWidth;
      cancelForm->window.frameHeight = cancelFrameHeight;
    }
  }
  void CloseCancelDialog() override {
    ++cancelDialogCloses;
    if (cancelForm) cancelForm->shown = false;
  }
  void RepaintNow() override { ++repaints; }
  void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
  std::string AskSourceFiles() override {
    if (sourceAnswers.empty()) return {};
    std::string answer = sourceAnswers.front();
    sourceAnswers.pop_front();
    return answer;
  }
  // The folder is recorded even when no answer is queued. A queued nullopt and an empty queue look
  // the same to the caller.
  std::optional<DestinationAnswer> AskDestination(const std::string& initialFolder) override {
    destinationInitialFolders.push_back(initialFolder);
    if (destinationAnswers.empty()) return std::nullopt;
    auto answer = destinationAnswers.front();
    destinationAnswers.pop_front();
    return answer;
  }
};

class FakeRunner;

class FakeRunnerFactory : public RunnerFactory {
 public:
  std::vector<std::string> commands;  // every command started, in order
  std::optional<CommandError> refuse;  // when set, RunCommand fails with it
  FakeRunner* current = nullptr;       // the runner created last, while alive
  int stops = 0;

  // A test's Program may outlive its fakes; the runner it still holds then
  // forgets the factory.
  ~FakeRunnerFactory() override;
  std::unique_ptr<Runner> CreateRunner(RunnerEvents& events) override;
};

class FakeRunner : public Runner {
 public:
  FakeRunner(FakeRunnerFactory& factory, RunnerEvents& events) : factory_(&factory), events_(events) {}
  // The comparison matters when a newer runner already exists: destroying the older one must not
  // clear current.
  ~FakeRunner() override {
    if (factory_ && factory_->current == this) factory_->current = nullptr;
  }
  // The command is recorded even when it is refused. This and StopCommand need a living factory;
  // only the destructor allows for a forgotten one.
  std::optional<CommandError> RunCommand(const std::string& commandLine) override {
    factory_->commands.push_back(commandLine);
    return factory_->refuse;
  }
  void StopCommand() override { ++factory_->stops; }
  RunnerEvents& events() { return events_; }
  void ForgetFactory() { factory_ = nullptr; }

 private:
  FakeRunnerFactory* factory_;
  RunnerEvents& events_;
};

inline FakeRunnerFactory::~FakeRunnerFactory() {
  if (current) current->ForgetFactory();
}

// The caller owns the runner; current is a plain pointer that the runner's destructor resets.
inline std::unique_ptr<Runner> FakeRunnerFactory::CreateRunner(RunnerEvents& events) {
  auto runner = std::make_unique<FakeRunner>(*this, events);
  current = runner.get();
  return runner;
}

class FakeSettings : public SettingsStore {
 public:
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> writes;

  // The map yields the keys in sorted order, not in the order they were written.
  std::vector<std::string> Keys() override {
    std::vector<std::string> keys;
    for (auto& [key, value] : values) keys.push_back(key);
    return keys;
  }
  std::string Value(const std::string& key) override {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  // values holds the latest value of a key, while writes keeps repeated and unchanged writes too.
  // Remove leaves no entry in writes.
  void SetValue(const std::string& key, const std::string& value) override {
    values[key] = value;
    writes.emplace_back(key, value);
  }
  void Remove(const std::string& key) override { values.erase(key); }
};

class FakeSocket : public VersionSocket {
 public:
  bool closed = true;
  std::vector<std::pair<std::string, int>> connects;
  std::string sent;
  int closes = 0;

  bool IsClosed() override { return closed; }
  // Counts each call, even on a socket that is already closed.
  void Close() override {
    closed = true;
    ++closes;
  }
  void Connect(const std::string& host, int port) override {
    closed = false;
    connects.emplace_back(host, port);
  }
  void Send(const std::string& bytes) override { sent += bytes; }
};

class FakeSystem : public System {
 public:
  std::string programFolder = "/opt/vantreo";
  std::string languageDisplayName = "English (United States)";
  char decimalSeparator = '.';
  std::optional<int32_t> registerResult = 0;
  std::vector<std::string> registerCalls;
  // A screen of 1920 by 1080 pixels at 15 twips each, that is 28800 by 16200 twips.
  double screenWidthTwips = 1920 * 15, screenHeightTwips = 1080 * 15;

  std::string ProgramFolder() override { return programFolder; }
  std::string SystemLanguageDisplayName() override { return languageDisplayName; }
  // Works on the six decimals of std::to_string: 2.5 goes from "2.500000" to "2.5", and 100 from
  // "100.000000" through "100." to "100". The point stops the trimming, so zeros of the whole part
  // stay. The separator is swapped last because the trimming looks for '.'.
  std::string LocaleNumberText(double value) override {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    for (char& c : text)
      if (c == '.') c = decimalSeparator;
    return text;
  }
  std::optional<int32_t> CallRegisterServer(const std::string& libraryPath) override {
    registerCalls.push_back(libraryPath);
    return registerResult;
  }
  double ScreenWidthTwips() override { return screenWidthTwips; }
  double ScreenHeightTwips() override { return screenHeightTwips; }
};

// A Program wired to fresh fakes.
struct FakePorts {
  FakeDesktop desktop;
  FakeRunnerFactory runners;
  FakeSettings settings;
  FakeSocket socket;
  FakeSystem system;

  // Without events, the program's runnerEvents stays as it was.
  void Attach(Program& program, RunnerEvents* events = nullptr) {
    desktop.cancelForm = &program.cancelForm;
    program.ports.desktop = &desktop;
    program.ports.runners = &runners;
    program.ports.settings = &settings;
    program.ports.socket = &socket;
    program.ports.system = &system;
    if (events) program.ports.runnerEvents = events;
  }
};

}  // namespace vantreo::testing
