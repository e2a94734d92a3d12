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

// The answer to the question whether an output that exists is replaced.
struct ReplaceAnswer {
  bool replace = false;  // Replace; Keep (or Escape) keeps the file
  bool forAll = false;   // "Do the same for the other files" was ticked
};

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
  // Asks whether an output that exists is replaced: Replace and Keep, Escape
  // keeping it, and, when offerForAll, a box that gives the answer for the
  // other files too.
  virtual ReplaceAnswer AskReplace(const std::string& text, bool offerForAll) = 0;
  // Opens an address in the user's browser; false when that failed.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Closes the main window through its normal closing path (the close guard first).
  virtual void CloseMainWindow() = 0;
  // Creates and shows the cancel question (frmCancel) as its looks stand,
  // without owner and not modal. Its frame is reported to the controller
  // (CancelQuestionFramed) as the window system gives it.
  virtual void ShowCancelDialog() = 0;
  virtual void CloseCancelDialog() = 0;
  // The files picked in the open dialog, each with its full path; none when
  // the dialog was cancelled. It opens in initialFolder with the first filter
  // chosen.
  virtual std::vector<std::string> AskSourceFiles(const std::string& initialFolder,
                                                  const std::vector<FileFilter>& filters) = 0;
  // The folder picked in the folder chooser (the destination, or a folder
  // of videos to add), opening in initialFolder; nothing when it was
  // cancelled.
  virtual std::optional<std::string> AskFolder(const std::string& initialFolder) = 0;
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
  // The decimal separator of the user's locale ("," under a decimal-comma
  // locale), as text.
  virtual std::string LocaleDecimalPoint() = 0;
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
  // The cores this process may run on: fewer than the machine has under
  // taskset or in a container given some of them.
  virtual unsigned UsableCores() = 0;
  // The memory the system can give without swapping, in bytes; 0 when it
  // does not say.
  virtual std::uint64_t AvailableMemory() = 0;
  // A line for the program's log (its standard error, which the desktop
  // session keeps): what the user need not be shown.
  virtual void Log(const std::string& line) = 0;
};

}  // namespace vantreo
