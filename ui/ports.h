#pragma once
// What the window logic needs from the desktop and the system, in Linux
// shapes. The Qt layer implements them; tests use fakes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// A filter of the open dialog: its name and the file name patterns it shows
// ("*.mp4"); "*" shows every file.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;
  bool operator==(const FileFilter&) const = default;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // A message box without icon, titled "Vantreo".
  virtual MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) = 0;
  // A message box with details that scroll, so that it fits the screen
  // however long they are.
  virtual MessageAnswer MessageBoxWithDetails(const std::string& text, const std::string& details,
                                              MessageButtons buttons) = 0;
  // Opens an address in the user's browser; false when that failed.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Closes the main window through its normal closing path (the close guard first).
  virtual void CloseMainWindow() = 0;
  // Creates and shows the cancel question (frmCancel) as its looks stand,
  // without owner and not modal. Its frame is reported to the controller
  // (CancelQuestionFramed) as the window system gives it.
  virtual void ShowCancelDialog() = 0;
  virtual void CloseCancelDialog() = 0;
  // Shows the windows as the models are now and keeps the user-interface
  // thread from the user for the given time.
  virtual void PauseShowing(int milliseconds) = 0;
  // The files picked in the open dialog, each with its full path; none when
  // the dialog was cancelled. It opens in initialFolder with the first filter
  // chosen.
  virtual std::vector<std::string> AskSourceFiles(const std::string& initialFolder,
                                                  const std::vector<FileFilter>& filters) = 0;
  // The folder picked in the folder chooser, opening in initialFolder;
  // nothing when it was cancelled.
  virtual std::optional<std::string> AskDestinationFolder(const std::string& initialFolder) = 0;
  // True while the main window is the active window.
  virtual bool WindowActive() = 0;
  // A desktop notification; nothing happens without a notification service.
  virtual void Notify(const std::string& summary, const std::string& body) = 0;
};

// What a component library's registration answered: its status (0 for
// success) and the registry file it writes, when the library names it.
struct Registration {
  int32_t status = 0;
  std::string registryPath;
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
  virtual std::optional<Registration> CallRegisterServer(const std::string& libraryPath) = 0;
  // The size of the screen area open to windows (without panels), in pixels;
  // 0 when there is no screen.
  virtual int ScreenWidthPixels() = 0;
  virtual int ScreenHeightPixels() = 0;
  // The logical DPI the desktop draws its fonts at (96 on a plain desktop),
  // which sets how many twips a pixel is.
  virtual double FontDpi() = 0;
};

}  // namespace vantreo
