/*
 * Turns what the user does in the main window into controller operations and shows the resulting
 * state. Signals and events whose result must be shown go through Run, which calls one operation
 * and then RenderChanges; that takes the changed parts and passes them to RenderWindow for the
 * window itself and to the renderer for the controls. Until BuildControls sets built_, only title,
 * size, place and enabled state are rendered. Moves and resizes travel the other way: ReadFrame
 * reports them to the controller.
 */
#include "platform/widgets/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <xcb/xcb.h>

#include "platform/widgets/cancel_dialog.h"
#include "platform/widgets/file_drag.h"
#include "platform/widgets/geometry.h"
#include "platform/widgets/page_keys.h"
#include "ui/main_window/main_window_layout.h"

namespace vantreo {
namespace {

// A fixed-size window: the window manager is asked for no maximize button.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

}  // namespace

// renderer_ keeps references to widgets_ and scale_, and sees the controls once BuildControls
// fills widgets_ in place. It copies the queue_ pointer, so queue_ must stay declared, and thus
// initialised, before it.
MainWindow::MainWindow(MainWindowController& controller)
    : QWidget(nullptr, kWindowFlags),
      controller_(controller),
      state_(controller.state()),
      scale_(FontDpi()),
      queue_(new QueueTableModel(controller, this)),
      renderer_(widgets_, scale_, queue_) {
  setAcceptDrops(true);
  setObjectName(QStringLiteral("Form1"));
  // RenderWindow compares the place with this, so the render below finds them equal and calls no
  // move(): the opening position is left to the window system.
  appliedPosition_ = QPoint(scale_.Pixels(state_.place.left), scale_.Pixels(state_.place.top));
  RenderWindow(WindowParts::All());
}

void MainWindow::ShowBare() {
  RenderChanges();
  show();
  // The map request leaves at once, not when the event loop next waits.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
}

void MainWindow::BuildControls() {
  // The icon loads Qt's image plugins, which the window manager can wait for.
  setWindowIcon(QIcon(QStringLiteral(":/vantreo.svg")));
  widgets_ = BuildMainWindowWidgets(
      this, FileHandlers{
                SourceList::Handlers{
                    [this](const std::vector<std::string>& files) {
                      Run(&MainWindowController::AddDroppedSources, files);
                    },
                    [this](int rowHeight, int topRow) { controller_.SetListGeometry(rowHeight, topRow); },
                    [this](double y) { Run(&MainWindowController::HoverSource, y); },
                    [this](int row, double y) { Run(&MainWindowController::MoveSource, row, y); },
                },
                [this](const std::vector<std::string>& files) {
                  Run(&MainWindowController::TakeDroppedDestination, files);
                },
            },
      queue_);
  built_ = true;
  Connect();
  AddPageKeys(*this);
  // The renders below write the whole state, so the changes recorded until now are taken and
  // dropped.
  controller_.TakeChanges();
  translations_.Follow(controller_.texts().Language());
  renderer_.Render(state_, WindowParts::All());
  RenderWindow(WindowParts::All());
}

void MainWindow::ConnectButton(QPushButton* button, void (MainWindowController::*operation)()) {
  connect(button, &QPushButton::clicked, this, [this, operation] { Run(operation); });
}

void MainWindow::ConnectLink(LinkLabel* link, void (MainWindowController::*operation)()) {
  connect(link, &LinkLabel::clicked, this, [this, operation] { Run(operation); });
}

void MainWindow::ConnectOption(QCheckBox* box, WindowOption option) {
  connect(box, &QCheckBox::toggled, this,
          [this, option](bool checked) { Run(&MainWindowController::SetOption, option, checked); });
}

// Each widget reports its user's changes by the signal that assistive tools
// raise as well as keyboard and mouse; the program's own changes raise none,
// as they are written with the widget's signals blocked.
void MainWindow::Connect() {
  const MainWindowWidgets& w = widgets_;
  ConnectButton(w.cmdConvert, &MainWindowController::Convert);
  ConnectButton(w.cmdCancel, &MainWindowController::RequestCancel);
  ConnectButton(w.cmdSourceFile, &MainWindowController::AddSourcesByDialog);
  ConnectButton(w.cmdSourceFolder, &MainWindowController::AddSourceFolderByDialog);
  ConnectButton(w.cmdDestination, &MainWindowController::ChooseDestination);
  ConnectButton(w.cmdGetNewVersion, &MainWindowController::GetNewVersion);
  ConnectButton(w.cmdPutAwayVersion, &MainWindowController::PutVersionPanelAway);
  ConnectButton(w.cmdDonate, &MainWindowController::OpenDonatePage);
  ConnectLink(w.lblSubtitlesTip, &MainWindowController::OpenSubtitlesHelpPage);
  ConnectLink(w.lblContact, &MainWindowController::OpenContactPage);
  ConnectLink(w.lnkOpenDestination, &MainWindowController::OpenDestinationFolder);
  for (const OptionRow& row : kOptionRows) ConnectOption(w.Option(row.option), row.option);
  connect(w.chkSubtitles, &QCheckBox::toggled, this,
          [this](bool checked) { Run(&MainWindowController::SetSubtitles, checked); });
  // Activated, not a changed index: picking the language already shown saves too.
  connect(w.comboLanguage, &QComboBox::activated, this,
          [this](int index) { Run(&MainWindowController::PickLanguage, index); });
  connect(w.comboProfile, &QComboBox::activated, this,
          [this](int index) { Run(&MainWindowController::PickProfile, index); });
  // Not through Run: nothing is rendered while the user types, and a change the edit leaves in the
  // controller waits for the next RenderChanges.
  connect(w.txtDestination, &QLineEdit::textChanged, this,
          [this](const QString& text) { controller_.EditDestination(text.toStdString()); });
  w.txtDestination->installEventFilter(this);
  // A view gets a new selection model from setModel, so these two connections hold only while the
  // list keeps its present model.
  connect(w.lstSource->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::ReadListSelection);
  connect(w.lstSource->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { controller_.SetCurrentSource(current.row()); });
  connect(w.lstSource, &QWidget::customContextMenuRequested, this, &MainWindow::ShowQueueMenu);
  // In a scroll area keys reach the list itself and mouse events its viewport, so eventFilter
  // watches both.
  w.lstSource->installEventFilter(this);
  w.lstSource->viewport()->installEventFilter(this);
  connect(w.tabMain->Bar(), &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0) Run(&MainWindowController::ShowPage, index);
  });
  connect(w.Timer, &QTimer::timeout, this, [this] { Run(&MainWindowController::ElapsedTick); });
  // The time-out goes to the version check itself, as the socket's events do.
  connect(w.timerCheckVersion, &QTimer::timeout, this, [this] {
    controller_.versionCheck().TimedOut();
    RenderChanges();
  });
}

// Hands over the whole selection, not the difference the signal carries, and renders nothing in
// return.
void MainWindow::ReadListSelection() { controller_.SelectSources(widgets_.lstSource->SelectedRows()); }

void MainWindow::ShowQueueMenu(const QPoint& at) {
  const MainWindowTexts& t = state_.texts;
  SourceList* list = widgets_.lstSource;
  const int row = list->indexAt(at).row();
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("mnuQueue"));
  QAction* remove = menu.addAction(QString::fromStdString(t.removeSources));
  remove->setShortcut(QKeySequence(Qt::Key_Delete));
  remove->setEnabled(!list->selectionModel()->selectedRows().isEmpty());
  QAction* clear = menu.addAction(QString::fromStdString(t.clearQueue));
  clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  clear->setEnabled(!state_.queue.rows.empty());
  QAction* open = menu.addAction(QString::fromStdString(t.openFolder));
  open->setEnabled(row >= 0);
  // exec gives null when the menu is dismissed, which matches none of the three actions. A row of
  // -1, from a click where no row lies, never reaches the cast below, as its action is disabled.
  QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
  if (chosen == remove) Run(&MainWindowController::RemoveSelectedSources);
  if (chosen == clear) Run(&MainWindowController::ClearQueue);
  if (chosen == open) Run(&MainWindowController::OpenContainingFolder, static_cast<std::size_t>(row));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  SourceList* list = widgets_.lstSource;
  const bool onList = list && (watched == list || watched == list->viewport());
  const bool onDestination = watched == widgets_.txtDestination;
  // A greyed-out control answers no click: the filter sees them all the same.
  const auto* widget = qobject_cast<QWidget*>(watched);
  // Swallowed even when the control is disabled, so the list's or text box's own double-click
  // handling never follows.
  if (event->type() == QEvent::MouseButtonDblClick && (onList || onDestination)) {
    if (widget && widget->isEnabled()) {
      if (onList)
        Run(&MainWindowController::AddSourcesByDialog);
      else
        Run(&MainWindowController::ChooseDestination);
    }
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == list) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is not acted on here, so holding Delete removes one selection and not row after
    // row. Ctrl chooses clearing; with another modifier, such as Shift, Delete still removes.
    if (!key->isAutoRepeat() && key->key() == Qt::Key_Delete) {
      if (key->modifiers() & Qt::ControlModifier)
        Run(&MainWindowController::ClearQueue);
      else
        Run(&MainWindowController::RemoveSelectedSources);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The null handler means that no files are handed over while the drag is only passing; dropEvent
// brings the handler.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (OfferFileDrag(*event, this, nullptr))
    event->accept();
  else
    event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (OfferFileDrag(*event, this, nullptr))
    event->accept();
  else
    event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const FilesDropped queue = [this](const std::vector<std::string>& files) {
    Run(&MainWindowController::AddDroppedSources, files);
  };
  if (OfferFileDrag(*event, this, &queue))
    event->accept();
  else
    event->ignore();
}

QWidget* MainWindow::Widget(const std::string& name) const {
  return built_ ? findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

// Both lists are taken before the early return, so that row numbers do not linger and get applied
// to a later queue. Qt's own translations follow the new language before the window and its
// controls are written.
void MainWindow::RenderChanges() {
  const WindowParts parts = controller_.TakeChanges();
  const std::vector<std::size_t> rows = controller_.TakeChangedRows();
  if (parts.Empty()) return;
  if (parts.Has(WindowPart::Texts)) translations_.Follow(controller_.texts().Language());
  RenderWindow(parts);
  if (built_) renderer_.Render(state_, parts, rows);
  if (cancelDialog_ && parts.Has(WindowPart::CancelQuestion)) cancelDialog_->Render();
}

void MainWindow::RenderWindow(WindowParts parts) {
  if (parts.Has(WindowPart::Texts) || parts.Has(WindowPart::Progress))
    if (const QString title = QString::fromStdString(WindowTitle(state_)); windowTitle() != title)
      setWindowTitle(title);
  if (parts.Has(WindowPart::Enabled)) {
    // Two independent reasons can disable the window, so letting input through again does not
    // override a state that wants it disabled.
    const bool enabled = state_.enabled && !inputHeld_;
    if (isEnabled() != enabled) setEnabled(enabled);
  }
  if (parts.Has(WindowPart::Layout)) {
    // The height follows the number of queued rows. outerHeight includes an allowance for the
    // frame, while Qt sizes the client area, so the allowance comes off before scaling.
    const MainWindowLayout layout = FitWindowToQueue(state_.queue.rows.size());
    const QSize client(scale_.Pixels(layout.width), scale_.Pixels(layout.outerHeight - kFrameAllowance));
    if (size() != client) setFixedSize(client);
  }
  if (parts.Has(WindowPart::Place)) {
    const QPoint wanted(scale_.Pixels(state_.place.left), scale_.Pixels(state_.place.top));
    // Compared with the last place taken from the state, not with pos(): a difference then means
    // that the state itself asks for a move.
    if (wanted != appliedPosition_) {
      appliedPosition_ = wanted;
      move(wanted);
    }
  }
}

void MainWindow::ShowCancelDialog() {
  CloseCancelDialog();
  cancelDialog_ = new CancelDialog(controller_, *this);
  cancelDialog_->Render();
  cancelDialog_->show();
}

void MainWindow::CloseCancelDialog() {
  if (cancelDialog_) cancelDialog_->CloseForGood();
  cancelDialog_ = nullptr;
}

void MainWindow::HoldInput(bool held) {
  // A second hold would find the focus already gone and overwrite the remembered widget with null.
  if (held == inputHeld_) return;
  inputHeld_ = held;
  // Disabling a window takes the focus from it; it comes back where it was.
  if (held) focusBeforeHold_ = QApplication::focusWidget();
  // The focus is noted before disabling and given back after enabling, as a disabled widget cannot
  // take it. The QPointer turns null if that widget is deleted meanwhile.
  RenderWindow(WindowPart::Enabled);
  if (cancelDialog_) cancelDialog_->setEnabled(!held);
  if (!held && focusBeforeHold_) focusBeforeHold_->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Rendered whatever the answer, so that changes made by the request show even when the window
  // stays open. Unload runs only once closing is allowed.
  const bool mayClose = controller_.RequestClose();
  RenderChanges();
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

// A move by the user or the window manager becomes state here. appliedPosition_ is then recomputed
// by the same conversion RenderWindow uses; otherwise the new place, or mere rounding to twips and
// back, would look like a request and move the window again.
void MainWindow::ReadFrame() {
  controller_.MainWindowFramed(FrameOf(*this, scale_));
  appliedPosition_ = QPoint(scale_.Pixels(state_.place.left), scale_.Pixels(state_.place.top));
}

}  // namespace vantreo
