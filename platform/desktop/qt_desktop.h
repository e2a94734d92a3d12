#pragma once
// The desktop as the window logic sees it: message boxes, dialogs, the
// browser, and the main window's closing path.

#include "ui/ports.h"

namespace vantreo {

class MainWindow;

class QtDesktop : public Desktop {
 public:
  // The main window the dialogs and message boxes belong to; set once it exists.
  void Attach(MainWindow& window) { window_ = &window; }

  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) override;
  MessageAnswer MessageBoxWithDetails(const std::string& text, const std::string& details,
                                      MessageButtons buttons) override;
  bool OpenUrl(const std::string& url) override;
  void CloseMainWindow() override;
  void ShowCancelDialog() override;
  void CloseCancelDialog() override;
  ReplaceAnswer AskReplace(const std::string& text, bool offerForAll) override;
  std::vector<std::string> AskSourceFiles(const std::string& initialFolder,
                                          const std::vector<FileFilter>& filters) override;
  std::optional<std::string> AskFolder(const std::string& initialFolder) override;
  bool WindowActive() override;
  void Notify(const std::string& summary, const std::string& body) override;

 private:
  MainWindow* window_ = nullptr;
};

}  // namespace vantreo
