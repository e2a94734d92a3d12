#pragma once
// The desktop as the logic sees it: message boxes, dialogs, the browser, and
// the main window's closing path.

#include "model/ports.h"

namespace vantreo {

class MainWindow;

class QtDesktop : public Desktop {
 public:
  explicit QtDesktop(MainWindow& window) : window_(window) {}

  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) override;
  int OpenUrl(const std::string& url, int showMode) override;
  void CloseMainWindow() override;
  void ShowCancelDialog() override;
  void CloseCancelDialog() override;
  void RepaintNow() override;
  void Sleep(int milliseconds) override;
  std::string AskSourceFiles() override;
  std::optional<DestinationAnswer> AskDestination(const std::string& initialFolder) override;

 private:
  MainWindow& window_;
};

}  // namespace vantreo
