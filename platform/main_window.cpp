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
#include "platform/destination_edit.h"
#include "platform/geometry.h"
#include "platform/link_label.h"
#include "platform/page_keys.h"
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

// The model's position is recorded as already applied, so the SyncWindow call below sets title,
// enabled state and size but does not move the window. It is moved only once the looks ask for
// another position.
MainWindow::MainWindow(MainWindowController& controller)
    : QWidget(nullptr, kWindowFlags), controller_(controller), looks_(controller.looks()), scale_(FontDpi()) {
  setObjectName(Q(looks_.window.name));
  appliedPosition_ = QPoint(scale_.Pixels(looks_.window.left), scale_.Pixels(looks_.window.top));
  SyncWindow();
}

void MainWindow::ShowBare() {
  Sync();
  show();
  // The map request leaves at once, not when the event loop next waits.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
}

// Needs looks_.Controls() to list each container before its contents, because ContainerOf finds
// parents among the widgets already made.
void MainWindow::BuildControls() {
  // The icon loads Qt's image plugins, which the window manager can wait for.
  setWindowIcon(QIcon(QStringLiteral(":/vantreo.svg")));
  for (const Control* control : looks_.Controls()) {
    QWidget* widget = CreateWidget(*control);
    // Timers come back as null as well; CreateWidget has already filed them in timers_.
    if (!widget) continue;
    widget->setObjectName(Q(control->name));
    widgets_[control->name] = widget;
  }
  // Comes after the loop because Connect looks its widgets and timers up by name and uses them
  // without a null check.
  Connect();
  AddPageKeys(*this);
  // A selector's name on the desktop is its value; its label names it.
  static_cast<QLabel*>(Widget(looks_.lblLanguage.name))->setBuddy(Widget(looks_.comboLanguage.name));
  static_cast<QLabel*>(Widget(looks_.lblProfile.name))->setBuddy(Widget(looks_.comboProfile.name));
  Sync();
}

// The window's own name is tested first, then the tab page, and only then the widgets made so far.
// A container that has not been created yet gives null, which would leave the new widget without a
// parent.
QWidget* MainWindow::ContainerOf(const Control& control) const {
  if (control.container == looks_.window.name) return const_cast<MainWindow*>(this);
  if (control.tabPage >= 0) return tabHost_->Page(control.tabPage);
  return Widget(control.container);
}

int MainWindow::OffsetOf(const Control& control) const {
  return control.tabPage >= 0 ? tabHost_->PageOffset() : 0;
}

QWidget* MainWindow::CreateWidget(const Control& control) {
  QWidget* parent = ContainerOf(control);
  switch (control.kind) {
    case ControlKind::TabControl:
      tabHost_ = new TabHost(parent);
      return tabHost_;
    case ControlKind::Frame: {
      if (control.name == looks_.frameCheckVersion.name) {
        auto* frame = new QFrame(parent);
        frame->setAutoFillBackground(true);
        return frame;
      }
      return new QGroupBox(parent);
    }
    case ControlKind::Label: {
      // A label with the link's pointer is a link.
      if (control.pointer == MousePointer::PointingHand) {
        auto* link = new LinkLabel(parent);
        if (control.name == looks_.lnkOpenDestination.name) {
          link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
          link->FillBehindText();
        }
        return link;
      }
      auto* label = new QLabel(parent);
      label->setWordWrap(false);
      if (control.name == looks_.lblCheckVersion.name) label->setAlignment(Qt::AlignCenter);
      return label;
    }
    case ControlKind::CommandButton: {
      // Enter presses the button that has the focus, as Space does.
      auto* button = new QPushButton(parent);
      button->setAutoDefault(true);
      return button;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(parent);
    case ControlKind::TextBox:
      if (control.name == looks_.txtDestination.name)
        return new DestinationEdit(parent, [this](const std::vector<std::string>& files) {
          Run(&MainWindowController::DropDestination, files);
        });
      {
        auto* edit = new QLineEdit(parent);
        edit->setFocusPolicy(Qt::NoFocus);  // txtTime: a value kept, never typed
        return edit;
      }
    case ControlKind::ListBox:
      return new SourceList(parent, SourceList::Handlers{
                                        [this](const std::vector<std::string>& files) {
                                          Run(&MainWindowController::AddSources, files);
                                        },
                                        [this](int itemHeight, int topIndex) {
                                          controller_.SetListGeometry(itemHeight, topIndex);
                                        },
                                        [this](double y) { Run(&MainWindowController::HoverSource, y); },
                                        [this](int row, double y) { Run(&MainWindowController::MoveSource, row, y); },
                                    });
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
      return nullptr;
    }
    default:
      return nullptr;  // dialogs have no widget of their own
  }
}

void MainWindow::ConnectButton(const Control& control, void (MainWindowController::*operation)()) {
  connect(static_cast<QPushButton*>(Widget(control.name)), &QPushButton::clicked, this,
          [this, operation] { Run(operation); });
}

void MainWindow::ConnectLink(const Control& control, SiteLink link) {
  auto open = [this, link] { Run(&MainWindowController::OpenPage, link); };
  if (auto* button = qobject_cast<QPushButton*>(Widget(control.name)))
    connect(button, &QPushButton::clicked, this, open);
  else
    connect(static_cast<LinkLabel*>(Widget(control.name)), &LinkLabel::clicked, this, open);
}

void MainWindow::ConnectOption(const Control& control, WindowOption option) {
  connect(static_cast<QCheckBox*>(Widget(control.name)), &QCheckBox::toggled, this,
          [this, option](bool checked) { Run(&MainWindowController::SetOption, option, checked); });
}

// Each widget reports its user's changes by the signal that assistive tools
// raise as well as keyboard and mouse; the program's own changes raise none,
// as they are written with the widget's signals blocked.
void MainWindow::Connect() {
  const MainWindowModel& f = looks_;
  ConnectButton(f.cmdConvert, &MainWindowController::Convert);
  ConnectButton(f.cmdCancel, &MainWindowController::RequestCancel);
  ConnectButton(f.cmdSourceFile, &MainWindowController::AddSourcesByDialog);
  ConnectButton(f.cmdDestination, &MainWindowController::ChooseDestination);
  ConnectButton(f.cmdGetNewVersion, &MainWindowController::GetNewVersion);
  ConnectLink(f.cmdDonate, SiteLink::Donate);
  ConnectLink(f.lblSubtitlesTip, SiteLink::SubtitlesHelp);
  ConnectLink(f.lblContact, SiteLink::Contact);
  connect(static_cast<LinkLabel*>(Widget(f.lnkOpenDestination.name)), &LinkLabel::clicked, this,
          [this] { Run(&MainWindowController::OpenDestinationFolder); });
  ConnectOption(f.chkOverwrite, WindowOption::Overwrite);
  ConnectOption(f.chkShowVuzuDevod, WindowOption::ShowHowTo);
  ConnectOption(f.chkParallel, WindowOption::Parallel);
  connect(static_cast<QCheckBox*>(Widget(f.chkSubtitles.name)), &QCheckBox::toggled, this,
          [this](bool checked) { Run(&MainWindowController::SetSubtitles, checked); });
  // Activated, not a changed index: picking the language already shown saves too.
  connect(static_cast<QComboBox*>(Widget(f.comboLanguage.name)), &QComboBox::activated, this,
          [this](int index) { Run(&MainWindowController::PickLanguage, index); });
  connect(static_cast<QComboBox*>(Widget(f.comboProfile.name)), &QComboBox::activated, this,
          [this](int index) { Run(&MainWindowController::PickProfile, index); });
  auto* destination = static_cast<QLineEdit*>(Widget(f.txtDestination.name));
  connect(destination, &QLineEdit::textChanged, this,
          [this](const QString& text) { controller_.EditDestination(text.toStdString()); });
  destination->installEventFilter(this);
  auto* list = static_cast<QListWidget*>(Widget(f.lstSource.name));
  connect(list, &QListWidget::itemSelectionChanged, this, &MainWindow::ReadListSelection);
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) { controller_.SetCurrentSource(row); });
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  connect(tabHost_->Bar(), &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0) controller_.ShowPage(index);
  });
  connect(timers_.at(f.Timer.name), &QTimer::timeout, this, [this] { Run(&MainWindowController::ElapsedTick); });
  // The time-out goes to the version check itself, as the socket's events do.
  connect(timers_.at(f.timerCheckVersion.name), &QTimer::timeout, this, [this] {
    controller_.versionCheck().TimedOut();
    Sync();
  });
}

// Hands over one flag per row, in row order, so the controller receives the whole selection rather
// than a change to it.
void MainWindow::ReadListSelection() {
  auto* list = qobject_cast<QListWidget*>(Widget(looks_.lstSource.name));
  std::vector<bool> selected;
  for (int i = 0; i < list->count(); ++i) selected.push_back(list->item(i)->isSelected());
  controller_.SelectSources(selected);
}

// Double clicks on the list or the destination open the matching dialog and are swallowed, so the
// widget does not act on them too. Delete is only observed: the event still goes on to the list.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  QWidget* list = Widget(looks_.lstSource.name);
  // The null test covers events that arrive before the list exists.
  const bool onList = watched == list || (list && watched == static_cast<QListWidget*>(list)->viewport());
  const bool onDestination = watched == Widget(looks_.txtDestination.name);
  if (event->type() == QEvent::MouseButtonDblClick && (onList || onDestination)) {
    if (onList)
      Run(&MainWindowController::AddSourcesByDialog);
    else
      Run(&MainWindowController::ChooseDestination);
    return true;
  }
  if (event->type() == QEvent::KeyRelease && watched == list) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A held key can send repeated releases; skipping those makes one press remove the selection
    // once.
    if (!key->isAutoRepeat() && key->key() == Qt::Key_Delete) Run(&MainWindowController::RemoveSelected);
  }
  return QWidget::eventFilter(watched, event);
}

// Gives null for an unknown name and for timers, which are kept in timers_.
QWidget* MainWindow::Widget(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

// Safe to repeat at any time in the sense that it derives everything from the looks. The focused
// widget is noted first because hiding it further down makes Qt move the focus, and FollowFocus
// needs to know where it was.
void MainWindow::Sync() {
  // Convert and Cancel take turns in one place: the focus follows the one shown.
  QWidget* focused = QApplication::focusWidget();
  QWidget* convert = Widget(looks_.cmdConvert.name);
  QWidget* cancel = Widget(looks_.cmdCancel.name);
  translations_.Follow(controller_.texts().Language());
  SyncWindow();
  if (!tabHost_) return;  // no controls yet
  for (const Control* control : looks_.Controls()) {
    if (control->kind == ControlKind::Timer) {
      SyncTimer(*static_cast<const TimerControl*>(control), timers_[control->name]);
      continue;
    }
    QWidget* widget = Widget(control->name);
    if (!widget) continue;
    SyncCommon(*control, widget, scale_, OffsetOf(*control));
    SyncContent(*control, widget);
  }
  for (const auto& [control, name] : AccessibleNames(looks_)) SyncAccessibleName(Widget(control->name), name);
  SyncTabs();
  // Runs after the loop so that its text-dependent rectangle is the last one applied to the label.
  CentreCheckVersionLabel();
  if (cancelDialog_) cancelDialog_->Sync();
  FollowFocus(focused, convert, cancel);
}

// Any earlier dialog is closed first, so cancelDialog_ refers to one at most, and the new one is
// synced before it is shown.
void MainWindow::ShowCancelDialog() {
  CloseCancelDialog();
  cancelDialog_ = new CancelDialog(controller_, *this);
  cancelDialog_->Sync();
  cancelDialog_->show();
}

void MainWindow::CloseCancelDialog() {
  if (cancelDialog_) cancelDialog_->CloseForGood();
  cancelDialog_ = nullptr;
}

void MainWindow::SyncWindow() {
  const WindowControl& model = looks_.window;
  if (windowTitle() != Q(model.caption)) setWindowTitle(Q(model.caption));
  // Both conditions must allow input, so a Sync during HoldInput cannot enable the window early.
  const bool enabled = model.enabled && !inputHeld_;
  if (isEnabled() != enabled) setEnabled(enabled);
  // The model's height includes an allowance for the frame, while Qt's size covers the client area
  // only, so the allowance comes off before scaling.
  const QSize client(scale_.Pixels(model.width), scale_.Pixels(model.height - MainWindowModel::kFrameAllowance));
  if (size() != client) setFixedSize(client);
  const QPoint wanted(scale_.Pixels(model.left), scale_.Pixels(model.top));
  // Compared with the last applied position, not with pos(): the window manager may have placed
  // the window elsewhere, and that alone must not cause a move.
  if (wanted != appliedPosition_) {
    // Stored before move(), because the move event can arrive within that call and ReadFrame then
    // stores a newer value.
    appliedPosition_ = wanted;
    move(wanted);
  }
}

// A plain flag, not a counter: the first release ends the hold however many times it was
// requested.
void MainWindow::HoldInput(bool held) {
  if (held == inputHeld_) return;
  inputHeld_ = held;
  // Disabling a window takes the focus from it; it comes back where it was.
  if (held) focusBeforeHold_ = QApplication::focusWidget();
  SyncWindow();
  // Disabling a widget does not reach children that are windows of their own, so the dialog is
  // switched separately.
  if (cancelDialog_) cancelDialog_->setEnabled(!held);
  // The QPointer turns null if that widget was destroyed during the hold, and then no focus is
  // restored.
  if (!held && focusBeforeHold_) focusBeforeHold_->setFocus();
}

void MainWindow::SyncTabs() {
  const TabControl& model = looks_.tabMain;
  tabHost_->Layout();
  // Stops at the shorter of the two, so a tab without a caption in the model keeps its text.
  for (int i = 0; i < tabHost_->Bar()->count() && i < static_cast<int>(model.tabCaptions.size()); ++i)
    if (tabHost_->Bar()->tabText(i) != Q(model.tabCaptions[i])) tabHost_->Bar()->setTabText(i, Q(model.tabCaptions[i]));
  if (tabHost_->Bar()->currentIndex() != model.tab) {
    // Without the blocker, currentChanged would call ShowPage for a change that came from the
    // looks.
    QSignalBlocker block(tabHost_->Bar());
    tabHost_->SelectPage(model.tab);
  }
  tabHost_->NameParts();
}

// Acts only when the widget that had the focus is one of the two buttons and is now out of sight.
// If Convert was pressed and Cancel took its place, Cancel gets the focus; if neither is visible,
// nothing happens.
void MainWindow::FollowFocus(QWidget* focused, QWidget* convert, QWidget* cancel) {
  if (!focused || (focused != convert && focused != cancel) || focused->isVisible()) return;
  QWidget* shown = focused == convert ? cancel : convert;
  if (shown && shown->isVisible()) shown->setFocus(Qt::OtherFocusReason);
}

// start() on a running timer would begin its countdown again, and Sync runs after nearly every
// operation, so it is called only on a stopped one. An interval of 0 counts as off here, whereas
// Qt would fire such a timer on each pass of the event loop.
void MainWindow::SyncTimer(const TimerControl& model, QTimer* timer) {
  if (timer->interval() != model.interval) timer->setInterval(model.interval);
  const bool run = model.enabled && model.interval > 0;
  if (run && !timer->isActive()) timer->start();
  if (!run && timer->isActive()) timer->stop();
}

// The version-check label keeps a fixed centre while its width follows its text.
void MainWindow::CentreCheckVersionLabel() {
  const Control& model = looks_.lblCheckVersion;
  QWidget* label = Widget(model.name);
  const QRect box = ToQRect(scale_.Rect(model.left, model.top, model.width, model.height));
  const int centre = scale_.Pixels(model.left + model.width / 2);
  // With a centre at 200, a box 100 wide and text of 130 pixels, the width becomes 134 and the
  // left edge 200 - 67 = 133. Shorter text keeps the box's own width.
  const int width = std::max(box.width(), label->fontMetrics().horizontalAdvance(Q(model.caption)) + 4);
  const QRect rect(centre - width / 2, box.top(), width, box.height());
  if (label->geometry() != rect) label->setGeometry(rect);
}

// The controller decides first, and Sync shows whatever that changed even if the window stays
// open. Unload runs only after consent, and closed_ turns true after it, so Closed() still answers
// false during Unload.
void MainWindow::closeEvent(QCloseEvent* event) {
  const bool mayClose = controller_.RequestClose();
  Sync();
  if (!mayClose) {
    event->ignore();
    return;
  }
  Run(&MainWindowController::Unload);
  closed_ = true;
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

// Reports the real frame to the controller, then reads the position back from the looks. The next
// SyncWindow thus compares values scaled in the same way and does not move a window the user has
// just dragged.
void MainWindow::ReadFrame() {
  controller_.MainWindowFramed(FrameOf(*this, scale_));
  appliedPosition_ = QPoint(scale_.Pixels(looks_.window.left), scale_.Pixels(looks_.window.top));
}

}  // namespace vantreo
