#pragma once
// The main window's widgets, built from the looks of the main window
// controller. Each widget calls one typed operation of the controller; after
// it the looks are written back onto the widgets. The window starts bare; its
// controls come with BuildControls, so that it can be on screen before the
// work of building them (fonts, style).

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>

#include "platform/cancel_dialog.h"
#include "platform/qt_translations.h"
#include "ui/main_window/main_window_controller.h"
#include "ui/twips.h"

namespace vantreo {

class TabHost;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(MainWindowController& controller);

  // Shows the window as its looks stand, before it has any controls, and
  // asks the window system to map it at once.
  void ShowBare();
  // Builds every control from the looks, once, and writes the looks on them.
  void BuildControls();

  // Runs an operation of the controller, then writes the looks onto the widgets.
  template <typename... Params, typename... Args>
  void Run(void (MainWindowController::*operation)(Params...), Args&&... args) {
    (controller_.*operation)(std::forward<Args>(args)...);
    Sync();
  }

  // Writes every change of the looks onto the widgets.
  void Sync();

  QWidget* Widget(const std::string& name) const;
  MainWindowController& controller() { return controller_; }
  // True once the window has closed for good.
  bool Closed() const { return closed_; }

  // Holds the user's input off the windows (they are disabled), or lets it
  // through again; input handled while it is held is dropped.
  void HoldInput(bool held);

  // The cancel question: created and shown as its looks stand; closed for good.
  void ShowCancelDialog();
  void CloseCancelDialog();
  CancelDialog* cancelDialog() const { return cancelDialog_; }
  const QtTranslations& translations() const { return translations_; }
  // Twips to pixels at the font DPI the window started with.
  const TwipScale& scale() const { return scale_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateWidget(const Control& control);
  QWidget* ContainerOf(const Control& control) const;
  int OffsetOf(const Control& control) const;
  void Connect();
  void ConnectButton(const Control& control, void (MainWindowController::*operation)());
  void ConnectLink(const Control& control, SiteLink link);
  void ConnectOption(const Control& control, WindowOption option);
  void SyncWindow();
  void SyncTabs();
  // Moves the focus from whichever of Convert and Cancel went out of sight to
  // the other.
  void FollowFocus(QWidget* focused, QWidget* convert, QWidget* cancel);
  void SyncTimer(const TimerControl& model, QTimer* timer);
  void CentreCheckVersionLabel();
  void ReadListSelection();
  void ReadFrame();

  MainWindowController& controller_;
  const MainWindowModel& looks_;
  const TwipScale scale_;
  QtTranslations translations_;
  std::map<std::string, QWidget*> widgets_;
  std::map<std::string, QTimer*> timers_;
  TabHost* tabHost_ = nullptr;
  QPointer<CancelDialog> cancelDialog_;
  QPoint appliedPosition_{-1, -1};
  bool closed_ = false;
  bool inputHeld_ = false;
  QPointer<QWidget> focusBeforeHold_;
};

}  // namespace vantreo
