#pragma once
// The main window's widgets, built from the Form1 model. Every widget event is
// handed to the event table; after each event the model is written back onto
// the widgets. The window starts bare; its controls come with BuildControls,
// so that it can be on screen before the work of building them (fonts, style).

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>

#include "platform/cancel_dialog.h"
#include "platform/qt_translations.h"
#include "ui/events.h"
#include "ui/form1_events.h"
#include "ui/session.h"

namespace vantreo {

class TabHost;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow(Session& session, Form1Events& events);

  // Shows the window as its model stands, before it has any controls, and
  // asks the window system to map it at once.
  void ShowBare();
  // Builds every control from the model, once, and writes the model on them.
  void BuildControls();

  // Runs a handler, then writes the model onto the widgets.
  void Dispatch(const std::string& control, Event event, EventArgs& args);
  void Dispatch(const std::string& control, Event event);

  // Writes every model change onto the widgets.
  void Sync();

  QWidget* Widget(const std::string& name) const;
  Session& session() { return session_; }

  // Holds the user's input off the windows (they are disabled), or lets it
  // through again; input handled while it is held is dropped.
  void HoldInput(bool held);

  // The cancel confirmation window: created, loaded and shown; closed for good.
  void ShowCancelDialog();
  void CloseCancelDialog();
  CancelDialog* cancelDialog() const { return cancelDialog_; }
  const QtTranslations& translations() const { return translations_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateWidget(Control& control);
  QWidget* ContainerOf(const Control& control) const;
  int OffsetOf(const Control& control) const;
  void WireEvents(Control& control, QWidget* widget);
  void SyncWindow();
  void SyncTabs();
  void SyncTimer(const TimerControl& model, QTimer* timer);
  void CentreCheckVersionLabel();
  void ReadListSelection();
  void ReadFrame();

  Session& session_;
  Form1Events& events_;
  QtTranslations translations_;
  std::map<std::string, QWidget*> widgets_;
  std::map<std::string, QTimer*> timers_;
  TabHost* tabHost_ = nullptr;
  QPointer<CancelDialog> cancelDialog_;
  QPoint appliedPosition_{-1, -1};
  bool closing_ = false;
  bool inputHeld_ = false;
  QPointer<QWidget> focusBeforeHold_;
};

}  // namespace vantreo
