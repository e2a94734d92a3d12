#include "platform/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <xcb/xcb.h>

#include "platform/cancel_dialog.h"
#include "platform/clickable_label.h"
#include "platform/destination_edit.h"
#include "platform/geometry.h"
#include "platform/key_codes.h"
#include "platform/source_list.h"
#include "platform/tab_host.h"
#include "platform/widget_sync.h"

namespace vantreo {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A fixed-size window: the window manager is asked for no maximize button.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

}  // namespace

MainWindow::MainWindow(Session& session, Form1Events& events)
    : QWidget(nullptr, kWindowFlags), session_(session), events_(events) {
  setObjectName(Q(session_.form.window.name));
  appliedPosition_ = QPoint(Px(session_.form.window.left), Px(session_.form.window.top));
  SyncWindow();
}

void MainWindow::ShowBare() {
  Sync();
  show();
  // The map request leaves at once, not when the event loop next waits.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
}

void MainWindow::BuildControls() {
  // The icon loads Qt's image plugins, which the window manager can wait for.
  setWindowIcon(QIcon(QStringLiteral(":/vantreo.svg")));
  for (Control* control : session_.form.Controls()) {
    QWidget* widget = CreateWidget(*control);
    if (!widget) continue;
    widget->setObjectName(Q(control->name));
    widgets_[control->name] = widget;
    WireEvents(*control, widget);
  }
  // The language selector's name on the desktop is its value; the label names it.
  static_cast<QLabel*>(Widget(session_.form.lblLanguage.name))->setBuddy(Widget(session_.form.comboLanguage.name));
  Sync();
}

QWidget* MainWindow::ContainerOf(const Control& control) const {
  if (control.container == session_.form.window.name) return const_cast<MainWindow*>(this);
  if (control.tabPage >= 0) return tabHost_->Page(control.tabPage);
  return Widget(control.container);
}

int MainWindow::OffsetOf(const Control& control) const {
  return control.tabPage >= 0 ? tabHost_->PageOffset() : 0;
}

QWidget* MainWindow::CreateWidget(Control& control) {
  QWidget* parent = ContainerOf(control);
  // Drags over the list and the destination box reach the event table under the control's name.
  auto forward = [this, name = control.name](Event event, EventArgs& args) { Dispatch(name, event, args); };
  switch (control.kind) {
    case ControlKind::TabControl:
      tabHost_ = new TabHost(parent);
      return tabHost_;
    case ControlKind::Frame: {
      if (control.name == session_.form.frameCheckVersion.name) {
        auto* frame = new QFrame(parent);
        frame->setAutoFillBackground(true);
        return frame;
      }
      return new QGroupBox(parent);
    }
    case ControlKind::Label: {
      auto* label = new ClickableLabel(parent);
      label->setWordWrap(false);
      if (control.name == session_.form.lblCheckVersion.name) label->setAlignment(Qt::AlignCenter);
      return label;
    }
    case ControlKind::CommandButton:
      return new QPushButton(parent);
    case ControlKind::CheckBox:
      return new QCheckBox(parent);
    case ControlKind::TextBox:
      if (control.name == session_.form.txtDestination.name) return new DestinationEdit(parent, forward);
      return new QLineEdit(parent);
    case ControlKind::ListBox:
      return new SourceList(parent, static_cast<ListBox&>(control), forward);
    case ControlKind::ComboBox:
      return new QComboBox(parent);
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::RichTextBox: {
      auto* text = new QTextEdit(parent);
      text->setReadOnly(true);
      return text;
    }
    case ControlKind::Timer: {
      auto* timer = new QTimer(this);
      timer->setObjectName(Q(control.name));
      timers_[control.name] = timer;
      const std::string name = control.name;
      connect(timer, &QTimer::timeout, this, [this, name] { Dispatch(name, Event::Timer); });
      return nullptr;
    }
    default:
      return nullptr;  // sockets and dialogs have no widget of their own
  }
}

// Each widget reports its user's changes by the signal that assistive tools
// raise as well as keyboard and mouse; the program's own changes raise none,
// as they are written with the widget's signals blocked.
void MainWindow::WireEvents(Control& control, QWidget* widget) {
  const std::string name = control.name;
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    connect(button, &QPushButton::clicked, this, [this, name] { Dispatch(name, Event::Click); });
  } else if (auto* label = qobject_cast<ClickableLabel*>(widget)) {
    connect(label, &ClickableLabel::clicked, this, [this, name] { Dispatch(name, Event::Click); });
  } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    auto* model = static_cast<CheckBox*>(&control);
    connect(box, &QCheckBox::toggled, this, [this, name, model](bool checked) {
      model->value = checked ? 1 : 0;
      Dispatch(name, Event::Click);
    });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    auto* model = static_cast<ComboBox*>(&control);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, name, model](int index) {
      model->listIndex = index;
      Dispatch(name, Event::Click);
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    connect(edit, &QLineEdit::textChanged, this, [&control](const QString& text) { control.caption = text.toStdString(); });
    edit->installEventFilter(this);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    connect(list, &QListWidget::itemSelectionChanged, this, &MainWindow::ReadListSelection);
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) { session_.form.lstSource.listIndex = row; });
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  } else if (widget == tabHost_) {
    connect(tabHost_->Bar(), &QTabBar::currentChanged, this, [this](int index) {
      if (index >= 0) session_.form.tabMain.tab = index;
    });
  }
}

void MainWindow::ReadListSelection() {
  auto* list = qobject_cast<QListWidget*>(Widget(session_.form.lstSource.name));
  ListBox& model = session_.form.lstSource;
  for (int i = 0; i < model.Count() && i < list->count(); ++i) model.selected[i] = list->item(i)->isSelected();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  QWidget* list = Widget(session_.form.lstSource.name);
  const bool onList = watched == list || (list && watched == static_cast<QListWidget*>(list)->viewport());
  const bool onDestination = watched == Widget(session_.form.txtDestination.name);
  if (event->type() == QEvent::MouseButtonDblClick && (onList || onDestination)) {
    Dispatch(onList ? session_.form.lstSource.name : session_.form.txtDestination.name, Event::DblClick);
    return true;
  }
  if (event->type() == QEvent::KeyRelease && watched == list) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
      EventArgs args;
      args.key = KeyOf(key->key());
      Dispatch(session_.form.lstSource.name, Event::KeyUp, args);
    }
  }
  return QWidget::eventFilter(watched, event);
}

QWidget* MainWindow::Widget(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

void MainWindow::Dispatch(const std::string& control, Event event, EventArgs& args) {
  events_.Dispatch(control, event, args);
  Sync();
}

void MainWindow::Dispatch(const std::string& control, Event event) {
  EventArgs args;
  Dispatch(control, event, args);
}

void MainWindow::Sync() {
  translations_.Follow(session_.texts.Language());
  SyncWindow();
  if (!tabHost_) return;  // no controls yet
  for (Control* control : session_.form.Controls()) {
    if (control->kind == ControlKind::Timer) {
      SyncTimer(*static_cast<TimerControl*>(control), timers_[control->name]);
      continue;
    }
    QWidget* widget = Widget(control->name);
    if (!widget) continue;
    SyncCommon(*control, widget, OffsetOf(*control));
    SyncContent(*control, widget);
  }
  for (const auto& [control, name] : AccessibleNames(session_.form)) SyncAccessibleName(Widget(control->name), name);
  SyncTabs();
  CentreCheckVersionLabel();
  if (cancelDialog_) cancelDialog_->Sync();
}

void MainWindow::ShowCancelDialog() {
  CloseCancelDialog();
  cancelDialog_ = new CancelDialog(session_.cancelForm, [this](const std::string& control, Event event, EventArgs& args) {
    Dispatch(control, event, args);
  });
  events_.Dispatch(session_.cancelForm.window.name, Event::Load);
  cancelDialog_->Sync();
  cancelDialog_->show();
  session_.cancelForm.shown = true;
}

void MainWindow::CloseCancelDialog() {
  if (cancelDialog_) cancelDialog_->CloseForGood();
  cancelDialog_ = nullptr;
  session_.cancelForm.shown = false;
}

void MainWindow::SyncWindow() {
  WindowControl& model = session_.form.window;
  if (windowTitle() != Q(model.caption)) setWindowTitle(Q(model.caption));
  const bool enabled = model.enabled && !inputHeld_;
  if (isEnabled() != enabled) setEnabled(enabled);
  const QSize client(Px(model.width), Px(model.height - Form1Model::kFrameAllowance));
  if (size() != client) setFixedSize(client);
  const QPoint wanted(Px(model.left), Px(model.top));
  if (wanted != appliedPosition_) {
    appliedPosition_ = wanted;
    move(wanted);
  }
}

void MainWindow::HoldInput(bool held) {
  if (held == inputHeld_) return;
  inputHeld_ = held;
  // Disabling a window takes the focus from it; it comes back where it was.
  if (held) focusBeforeHold_ = QApplication::focusWidget();
  SyncWindow();
  if (cancelDialog_) cancelDialog_->setEnabled(!held);
  if (!held && focusBeforeHold_) focusBeforeHold_->setFocus();
}

void MainWindow::SyncTabs() {
  const TabControl& model = session_.form.tabMain;
  tabHost_->Layout();
  for (int i = 0; i < tabHost_->Bar()->count() && i < static_cast<int>(model.tabCaptions.size()); ++i)
    if (tabHost_->Bar()->tabText(i) != Q(model.tabCaptions[i])) tabHost_->Bar()->setTabText(i, Q(model.tabCaptions[i]));
  if (tabHost_->Bar()->currentIndex() != model.tab) {
    QSignalBlocker block(tabHost_->Bar());
    tabHost_->SelectPage(model.tab);
  }
  tabHost_->NameParts();
}

void MainWindow::SyncTimer(const TimerControl& model, QTimer* timer) {
  if (timer->interval() != model.interval) timer->setInterval(model.interval);
  const bool run = model.enabled && model.interval > 0;
  if (run && !timer->isActive()) timer->start();
  if (!run && timer->isActive()) timer->stop();
}

// The version-check label keeps a fixed centre while its width follows its text.
void MainWindow::CentreCheckVersionLabel() {
  const Control& model = session_.form.lblCheckVersion;
  QWidget* label = Widget(model.name);
  const int centre = Px(model.left + model.width / 2);
  const int width = std::max(Px(model.width), label->fontMetrics().horizontalAdvance(Q(model.caption)) + 4);
  const QRect rect(centre - width / 2, Px(model.top), width, Px(model.height));
  if (label->geometry() != rect) label->setGeometry(rect);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  EventArgs args;
  Dispatch(session_.form.window.name, Event::QueryUnload, args);
  if (args.cancel) {
    event->ignore();
    return;
  }
  Dispatch(session_.form.window.name, Event::Unload);
  session_.form.window.closed = true;
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ReadFrame();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ReadFrame();
}

void MainWindow::ReadFrame() {
  WindowControl& model = session_.form.window;
  ReadFrameGeometry(*this, model);
  appliedPosition_ = QPoint(Px(model.left), Px(model.top));
}

}  // namespace vantreo
