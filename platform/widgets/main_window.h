#pragma once
// The main window's widgets over the main window controller. Each widget
// calls one typed operation of the controller; after it, the parts of the
// window's state that changed are rendered. The window starts bare; its
// controls come with BuildControls, so that it can be on screen before the
// work of building them (fonts, style).

#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/widgets/cancel_dialog.h"
#include "platform/widgets/main_window_render.h"
#include "platform/widgets/main_window_widgets.h"
#include "platform/widgets/queue_table_model.h"
#include "platform/desktop/qt_translations.h"
#include "ui/main_window/main_window_controller.h"
#include "ui/twips.h"

namespace vantreo {

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(MainWindowController& controller);

  // Shows the window as its state stands, before it has any controls, and
  // asks the window system to map it at once.
  void ShowBare();
  // Builds every control, once, and renders the whole state on them.
  void BuildControls();

  // Runs an operation of the controller, then renders what it changed.
  template <typename... Params, typename... Args>
  void Run(void (MainWindowController::*operation)(Params...), Args&&... args) {
    (controller_.*operation)(std::forward<Args>(args)...);
    RenderChanges();
  }

  // Renders the parts of the state the controller reports changed.
  void RenderChanges();

  // The control of that object name; nothing before the controls are built.
  QWidget* Widget(const std::string& name) const;
  const MainWindowWidgets& widgets() const { return widgets_; }
  MainWindowController& controller() { return controller_; }
  // True once the window has closed for good.
  bool Closed() const { return closed_; }

  // Holds the user's input off the windows (they are disabled), or lets it
  // through again; input handled while it is held is dropped.
  void HoldInput(bool held);

  // The cancel question: created and shown as its state stands; closed for good.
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
  // Files dropped anywhere on the window are queued.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Connect();
  void ConnectButton(QPushButton* button, void (MainWindowController::*operation)());
  void ConnectLink(LinkLabel* link, void (MainWindowController::*operation)());
  void ConnectOption(QCheckBox* box, WindowOption option);
  // Remove, Clear the queue and Open the containing folder, at a row.
  void ShowQueueMenu(const QPoint& at);
  // What belongs to the window itself: its title, size, place and whether it
  // takes input.
  void RenderWindow(WindowParts parts);
  void ReadListSelection();
  void ReadFrame();

  MainWindowController& controller_;
  const MainWindowState& state_;
  const TwipScale scale_;
  QtTranslations translations_;
  QueueTableModel* queue_;
  MainWindowWidgets widgets_;
  bool built_ = false;
  MainWindowRenderer renderer_;
  QPointer<CancelDialog> cancelDialog_;
  QPoint appliedPosition_{-1, -1};
  bool closed_ = false;
  bool inputHeld_ = false;
  QPointer<QWidget> focusBeforeHold_;
};

}  // namespace vantreo
