#pragma once
// What the logic needs from the platform, as plain C++ interfaces. The Qt layer
// implements them for the real program; tests implement them with fakes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// The answer of the destination chooser: the returned file name and its title.
struct DestinationAnswer {
  std::string fileName;
  std::string fileTitle;
};

// Data dragged from the file manager: a file list, or something else.
struct DragData {
  bool hasFiles = false;
  std::vector<std::string> files;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // A message box without icon, titled "Vantreo".
  virtual MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) = 0;
  // Opens an address in the user's browser; returns a result above 32 on success.
  virtual int OpenUrl(const std::string& url, int showMode) = 0;
  // Closes the main window through its normal closing path (query unload first).
  virtual void CloseMainWindow() = 0;
  // Creates and shows frmCancel without owner and not modal; its load event runs
  // first. The outer size of the shown dialog is then in the cancel model.
  virtual void ShowCancelDialog() = 0;
  virtual void CloseCancelDialog() = 0;
  // Writes every pending model change to the widgets and repaints at once.
  virtual void RepaintNow() = 0;
  // Blocks the user-interface thread.
  virtual void Sleep(int milliseconds) = 0;
  // The open-file dialog for sources: one full path, or the folder followed by
  // NUL-prefixed file names; empty when cancelled.
  virtual std::string AskSourceFiles() = 0;
  // The folder chooser, opening in initialFolder; nothing when cancelled.
  virtual std::optional<DestinationAnswer> AskDestination(const std::string& initialFolder) = 0;
};

// Receives the events of a runner. Only the runner currently held by the main
// window reaches it.
class RunnerEvents {
 public:
  virtual ~RunnerEvents() = default;
  virtual void S_Output(const std::string& outputs) = 0;
  // Once per command: its whole console text and its exit status (-1 when the
  // process crashed or was killed).
  virtual void S_Completed(const std::string& res, int exitStatus) = 0;
};

// Why a command could not be started, in the parts the error box shows.
struct CommandError {
  std::string description;
  std::string source;
  int number = 0;
};

// Runs one command line. Releasing a runner (destroying it) silences it and ends
// a command that still runs.
class Runner {
 public:
  virtual ~Runner() = default;
  // Starts the command and returns at once; an error when it cannot start (then
  // no event follows).
  virtual std::optional<CommandError> RunCommand(const std::string& commandLine) = 0;
  virtual void StopCommand() = 0;
};

class RunnerFactory {
 public:
  virtual ~RunnerFactory() = default;
  virtual std::unique_ptr<Runner> CreateRunner(RunnerEvents& events) = 0;
};

// The per-user settings store, section "Config". Keys are given exactly as
// stored; the logic compares them without regard to letter case.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::vector<std::string> Keys() = 0;
  virtual std::string Value(const std::string& key) = 0;
  virtual void SetValue(const std::string& key, const std::string& value) = 0;
  virtual void Remove(const std::string& key) = 0;
};

// The TCP client socket of the version check. Its events reach the main
// window's handlers (connected, data arrival, error).
class VersionSocket {
 public:
  virtual ~VersionSocket() = default;
  virtual bool IsClosed() = 0;
  virtual void Close() = 0;
  virtual void Connect(const std::string& host, int port) = 0;
  virtual void Send(const std::string& bytes) = 0;
};

class System {
 public:
  virtual ~System() = default;
  // The folder of the running executable, without a trailing "/".
  virtual std::string ProgramFolder() = 0;
  // The session language's display name, formed like "Français (France)".
  virtual std::string SystemLanguageDisplayName() = 0;
  // A number as the user's locale writes it (0,74 under a decimal-comma locale).
  virtual std::string LocaleNumberText(double value) = 0;
  // Loads a shared library and calls its DllRegisterServer; nothing when the
  // library or the entry point cannot be found.
  virtual std::optional<int32_t> CallRegisterServer(const std::string& libraryPath) = 0;
  // The size of the screen area open to windows (without panels), in twips;
  // 0 when there is no screen.
  virtual double ScreenWidthTwips() = 0;
  virtual double ScreenHeightTwips() = 0;
};

struct Ports {
  Desktop* desktop = nullptr;
  RunnerFactory* runners = nullptr;
  RunnerEvents* runnerEvents = nullptr;
  SettingsStore* settings = nullptr;
  VersionSocket* socket = nullptr;
  System* system = nullptr;
};

}  // namespace vantreo
