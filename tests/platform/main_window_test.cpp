// The main window built over its controller on the offscreen platform: every
// control with its name, kind, container and place; clicks and input reach the
// controller's operations; the state the controller changes reaches the
// widgets.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "dialog_answers.h"
#include "platform/widgets/geometry.h"
#include "platform/widgets/main_window_render.h"
#include "platform/qt_program.h"
#include "platform/widgets/queue_table_model.h"
#include "platform/widgets/tab_host.h"
#include "platform/widgets/widget_looks.h"
#include "ui/options/options_state.h"
#include "ui/queue/queue_columns.h"

namespace vantreo {
namespace {

// One row of the expected layout. The class is matched with inherits, so a subclass passes too,
// and the container may be any ancestor, not just the direct parent.
struct Expected {
  const char* name;
  const char* qtClass;
  const char* container;  // the control whose coordinates L and T are relative to
  int l, t, w, h;         // twips
};

// The layout as designed, written out independently of the layout's code.
const Expected kLayout[] = {
    {"tabMain", "vantreo::TabHost", "Form1", 0, 0, 10935, 4335},
    {"frameCheckVersion", "QFrame", "Form1", 0, 0, 10935, 4335},
    {"cmdGetNewVersion", "QPushButton", "frameCheckVersion", 1800, 2400, 3975, 495},
    {"cmdPutAwayVersion", "QPushButton", "frameCheckVersion", 5955, 2400, 3180, 495},
    {"lstSource", "vantreo::SourceList", "tabMain", 240, 720, 6375, 300},
    {"cmdSourceFile", "QPushButton", "tabMain", 6720, 720, 2535, 375},
    {"cmdSourceFolder", "QPushButton", "tabMain", 9315, 720, 1380, 375},
    {"txtDestination", "QLineEdit", "tabMain", 240, 1200, 6375, 360},
    {"cmdDestination", "QPushButton", "tabMain", 6720, 1200, 3975, 375},
    {"lblSubtitlesTip", "vantreo::LinkLabel", "tabMain", 240, 1680, 255, 255},
    {"chkSubtitles", "QCheckBox", "tabMain", 480, 1680, 2775, 255},
    {"cmdCancel", "QPushButton", "tabMain", 240, 2040, 10455, 615},
    {"cmdConvert", "QPushButton", "tabMain", 240, 2040, 10455, 615},
    {"lblStatus", "QGroupBox", "tabMain", 240, 2760, 10455, 1335},
    {"pBar", "QProgressBar", "tabMain", 600, 3240, 8895, 255},
    {"lblPercent", "QLabel", "lblStatus", 9480, 480, 735, 255},
    {"lblTimeElapsed", "QLabel", "lblStatus", 360, 960, 2175, 255},
    {"lblTimeE", "QLabel", "lblStatus", 2640, 960, 975, 255},
    {"lblTimeRemaining", "QLabel", "lblStatus", 6120, 960, 2055, 255},
    {"lblTimeR", "QLabel", "lblStatus", 8280, 960, 975, 255},
    {"lnkOpenDestination", "vantreo::LinkLabel", "lblStatus", 4440, 0, 5775, 255},
    {"lblLanguage", "QLabel", "tabMain", 360, 840, 1095, 255},
    {"comboLanguage", "QComboBox", "tabMain", 1560, 720, 1815, 360},
    {"chkOverwrite", "QCheckBox", "tabMain", 360, 1380, 10215, 375},
    {"chkShowVuzuDevod", "QCheckBox", "tabMain", 360, 1740, 10215, 375},
    {"chkParallel", "QCheckBox", "tabMain", 360, 2100, 10215, 375},
    {"chkCheckVersion", "QCheckBox", "tabMain", 360, 2460, 10215, 375},
    {"lblProfile", "QLabel", "tabMain", 360, 3180, 2295, 255},
    {"comboProfile", "QComboBox", "tabMain", 2760, 3060, 3375, 360},
    {"lblProfileDescription", "QLabel", "tabMain", 360, 3480, 10215, 255},
    {"txtAbout", "QTextEdit", "tabMain", 120, 600, 10695, 3375},
    {"lblContact", "vantreo::LinkLabel", "tabMain", 195, 2400, 10545, 255},
    {"cmdDonate", "QPushButton", "tabMain", 4200, 3480, 2415, 495},
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window.BuildControls(); }
  int Px(double twips) const { return window.scale().Pixels(twips); }
  // The model the queue's table shows, for a renderer of the test's own.
  QueueTableModel* QueueModel() {
    return static_cast<QueueTableModel*>(static_cast<QTableView*>(window.Widget("lstSource"))->model());
  }

  QtProgram qt;
  MainWindow& window = qt.window();
  MainWindowController& controller = qt.controller();
  const MainWindowState& state = controller.state();
};

TEST_F(MainWindowTest, EveryControlHasItsNameKindContainerAndPlace) {
  for (const Expected& e : kLayout) {
    SCOPED_TRACE(e.name);
    QWidget* widget = window.Widget(e.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName().toStdString(), e.name);
    EXPECT_TRUE(widget->inherits(e.qtClass)) << widget->metaObject()->className();
    // "Form1" stands for the window itself, which is used directly; every other container is
    // looked up by name like the controls.
    QWidget* container = std::string(e.container) == "Form1" ? &window : window.Widget(e.container);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->isAncestorOf(widget));
    const QRect box = ToQRect(window.scale().Rect(e.l, e.t, e.w, e.h));
    // mapTo adds up the offsets of all parents in between, so a control on a tab page can be
    // measured from tabMain. For example, lblPercent is 480 down in lblStatus, which is 2760 down
    // in tabMain: 3240 in all, the same top as pBar, whose row is measured from tabMain.
    EXPECT_EQ(widget->mapTo(container, QPoint(0, 0)), box.topLeft());
    EXPECT_EQ(widget->size(), box.size());
  }
}

TEST_F(MainWindowTest, ControlsLieOnTheirTabPages) {
  auto* tabs = static_cast<TabHost*>(window.Widget("tabMain"));
  const std::pair<const char*, int> pages[] = {{"lstSource", 0}, {"cmdConvert", 0}, {"lblStatus", 0},
                                               {"comboLanguage", 1}, {"chkOverwrite", 1}, {"comboProfile", 1},
                                               {"txtAbout", 2}, {"cmdDonate", 2}};
  for (auto [name, page] : pages) EXPECT_TRUE(tabs->Page(page)->isAncestorOf(window.Widget(name))) << name;
  EXPECT_EQ(static_cast<QComboBox*>(window.Widget("comboLanguage"))->count(), 9);
}

// The profile selector and its label lie inside the Options page, clear of
// its other controls, and Tab reaches the selector after the options above it.
TEST_F(MainWindowTest, TheProfileSelectorKeepsAPlaceOfItsOwnOnTheOptionsPage) {
  window.Run(&MainWindowController::ShowPage, kOptionsPage);
  window.show();
  QWidget* page = static_cast<TabHost*>(window.Widget("tabMain"))->Page(kOptionsPage);
  const char* const others[] = {"lblLanguage",      "comboLanguage", "chkOverwrite",
                                "chkShowVuzuDevod", "chkParallel",   "chkCheckVersion"};
  for (const char* name : {"lblProfile", "comboProfile", "lblProfileDescription"}) {
    const QRect place = window.Widget(name)->geometry();
    EXPECT_TRUE(page->rect().contains(place)) << name;
    for (const char* other : others)
      EXPECT_FALSE(place.intersects(window.Widget(other)->geometry())) << name << " and " << other;
  }
  EXPECT_FALSE(window.Widget("lblProfile")->geometry().intersects(window.Widget("comboProfile")->geometry()));
  QWidget* next = window.Widget("chkCheckVersion")->nextInFocusChain();
  while (next && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  EXPECT_EQ(next, window.Widget("comboProfile"));
}

// Both buttons have the same rectangle, so their stacking order decides which one a user meets.
// childAt returns the topmost visible child at the point, which must be cmdConvert.
TEST_F(MainWindowTest, ConvertCoversCancel) {
  window.show();
  QWidget* page = static_cast<TabHost*>(window.Widget("tabMain"))->Page(0);
  const QPoint centre = window.Widget("cmdConvert")->geometry().topLeft() + QPoint(20, 20);
  EXPECT_EQ(page->childAt(centre), window.Widget("cmdConvert"));
  EXPECT_EQ(window.Widget("cmdCancel")->geometry(), window.Widget("cmdConvert")->geometry());
}

// Before the start-up the version panel, which lies over the tab control,
// is out of sight and leaves the pages uncovered.
TEST_F(MainWindowTest, WindowStartsSmallWithTheVersionPanelOutOfSight) {
  EXPECT_EQ(window.size(), QSize(Px(10935), Px(4695 - 360)));
  EXPECT_FALSE(state.versionPanel.shown);
  window.show();
  EXPECT_FALSE(window.Widget("frameCheckVersion")->isVisible());
  QWidget* page = static_cast<TabHost*>(window.Widget("tabMain"))->Page(kConvertPage);
  const QPoint convert = window.Widget("cmdConvert")->geometry().center();
  EXPECT_EQ(window.childAt(page->mapTo(&window, convert)), window.Widget("cmdConvert"));
  // The icon is an SVG: it must really render (the SVG icon engine is installed).
  EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());
}

// The program shows the window bare and builds its controls while it is on
// screen: they come into sight as on a window shown after them, each page's
// controls with their page, and only those that wait for a batch, a result
// or the version check stay out of sight.
TEST(MainWindowShownBare, ItsControlsComeIntoSightWithTheirPages) {
  QtProgram qt;
  MainWindow& window = qt.window();
  window.ShowBare();
  window.BuildControls();
  const struct {
    int page;
    std::vector<const char*> inSight, outOfSight;
  } pages[] = {
      {kConvertPage,
       {"tabMain", "lstSource", "cmdSourceFile", "cmdSourceFolder", "txtDestination", "cmdDestination", "lblSubtitlesTip", "chkSubtitles",
        "cmdConvert", "lblStatus", "pBar", "lblPercent", "lblTimeElapsed", "lblTimeE", "lblTimeRemaining", "lblTimeR"},
       {"cmdCancel", "lnkOpenDestination", "frameCheckVersion"}},
      {kOptionsPage,
       {"lblLanguage", "comboLanguage", "chkOverwrite", "chkShowVuzuDevod", "chkParallel", "chkCheckVersion",
        "lblProfile", "comboProfile", "lblProfileDescription"},
       {"lstSource", "cmdConvert", "txtAbout"}},
      {kAboutPage, {"txtAbout", "lblContact", "cmdDonate"}, {"comboLanguage", "lblStatus"}},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    window.Run(&MainWindowController::ShowPage, p.page);
    for (const char* name : p.inSight) {
      ASSERT_NE(window.Widget(name), nullptr) << name;
      EXPECT_TRUE(window.Widget(name)->isVisible()) << name;
    }
    for (const char* name : p.outOfSight) EXPECT_FALSE(window.Widget(name)->isVisible()) << name;
  }
}

TEST_F(MainWindowTest, OperationsReachTheWidgets) {
  window.Run(&MainWindowController::SetOption, WindowOption::Overwrite, true);
  window.Run(&MainWindowController::AddDroppedSources, std::vector<std::string>{"/videos/a.avi"});
  window.Run(&MainWindowController::ShowPage, 2);
  EXPECT_TRUE(static_cast<QCheckBox*>(window.Widget("chkOverwrite"))->isChecked());
  const QAbstractItemModel* queue = static_cast<QTableView*>(window.Widget("lstSource"))->model();
  EXPECT_EQ(queue->index(0, static_cast<int>(QueueColumn::Name)).data().toString(), "a.avi");
  EXPECT_EQ(queue->index(0, static_cast<int>(QueueColumn::Folder)).data().toString(), "/videos");
  EXPECT_EQ(queue->index(0, static_cast<int>(QueueColumn::Status)).data().toString(), "");
  EXPECT_TRUE(static_cast<TabHost*>(window.Widget("tabMain"))->Page(2)->isVisibleTo(window.Widget("tabMain")));
}

TEST_F(MainWindowTest, UserInputReachesTheController) {
  window.show();
  auto* destination = static_cast<QLineEdit*>(window.Widget("txtDestination"));
  destination->clear();
  QTest::keyClicks(destination, "/out/");
  EXPECT_EQ(state.destination, "/out/");

  window.Run(&MainWindowController::AddDroppedSources, std::vector<std::string>{"/videos/a.avi", "/videos/b.avi"});
  static_cast<QTableView*>(window.Widget("lstSource"))->selectRow(1);
  ASSERT_EQ(state.queue.rows.size(), 2u);
  EXPECT_FALSE(state.queue.rows[0].selected);
  EXPECT_TRUE(state.queue.rows[1].selected);

  window.Run(&MainWindowController::ShowPage, 1);
  for (const OptionRow& row : kOptionRows) {
    SCOPED_TRACE(row.captionKey);
    const bool before = Checked(state.options, row.option);
    QTest::mouseClick(window.Widget(row.captionKey), Qt::LeftButton, {}, QPoint(6, Px(375) / 2));
    EXPECT_EQ(Checked(state.options, row.option), !before);
  }
}

TEST_F(MainWindowTest, AssistiveToolsReachTheControllerAsUsersDo) {
  // What the desktop's accessibility bridge does for a text set, a toggle and
  // a tab pressed.
  window.show();
  QAccessibleInterface* destination = QAccessible::queryAccessibleInterface(window.Widget("txtDestination"));
  ASSERT_NE(destination->editableTextInterface(), nullptr);
  destination->editableTextInterface()->replaceText(0, destination->textInterface()->characterCount(), "/assisted/");
  EXPECT_EQ(state.destination, "/assisted/");

  QAccessibleInterface* subtitles = QAccessible::queryAccessibleInterface(window.Widget("chkSubtitles"));
  subtitles->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(state.subtitles);

  QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(static_cast<TabHost*>(window.Widget("tabMain"))->Bar());
  tabs->child(kOptionsPage)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(state.page, kOptionsPage);
  window.RenderChanges();
  EXPECT_TRUE(window.Widget("comboLanguage")->isVisible());
}

// A click calls the button's operation: the open dialog, whose answer lands
// in the queue.
TEST_F(MainWindowTest, AClickReachesItsOperation) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath("a.avi"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  window.show();
  test::AnswerFileDialog([&folder](QFileDialog& dialog) {
    dialog.setDirectory(folder.path());
    dialog.findChild<QLineEdit*>()->setText("a.avi");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  QTest::mouseClick(window.Widget("cmdSourceFile"), Qt::LeftButton);
  EXPECT_EQ(controller.queue().Entries(), std::vector<std::string>{folder.filePath("a.avi").toStdString()});

  // The folder button: the videos under the folder picked.
  ASSERT_TRUE(QDir(folder.path()).mkpath("clips/2024"));
  QFile clip(folder.filePath("clips/2024/b.mov"));
  ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
  test::AnswerFileDialog([&folder](QFileDialog& dialog) {
    dialog.setDirectory(folder.filePath("clips"));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  QTest::mouseClick(window.Widget("cmdSourceFolder"), Qt::LeftButton);
  EXPECT_EQ(controller.queue().Entries(), (std::vector<std::string>{folder.filePath("a.avi").toStdString(),
                                                                    folder.filePath("clips/2024/b.mov").toStdString()}));
}

// A running batch locks the queue, the destination, Convert and the options,
// and leaves the subtitles help and the About page usable; the status's
// colour is the status frame's title's alone, never its labels'.
TEST_F(MainWindowTest, ARunLocksItsInputsAndColoursOnlyTheStatus) {
  window.show();
  const char* locked[] = {"txtDestination", "cmdDestination", "chkSubtitles",     "cmdConvert",  "comboLanguage",
                          "chkOverwrite",   "chkShowVuzuDevod", "chkParallel", "chkCheckVersion", "comboProfile"};
  // Files join a running batch: the queue and the Add button stay open.
  const char* usable[] = {"lstSource", "cmdSourceFile", "cmdSourceFolder", "lblSubtitlesTip", "txtAbout", "lblContact", "cmdDonate", "cmdCancel"};
  const char* plainLabels[] = {"lblPercent", "lblTimeElapsed", "lblTimeE", "lblTimeRemaining", "lblTimeR"};
  const QColor normal = ToneColour(Tone::Normal, window.Widget("lblPercent"));
  const struct {
    const char* name;
    bool converting;
    Tone tone;
  } runs[] = {{"converting", true, Tone::Busy}, {"finished", false, Tone::Success}, {"cancelled", false, Tone::Failure}};
  MainWindowState shown = state;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    shown.run.converting = run.converting;
    shown.run.status = run.name;
    shown.run.statusTone = run.tone;
    MainWindowRenderer(window.widgets(), window.scale(), QueueModel()).Render(shown, WindowPart::Run);
    for (const char* name : locked) EXPECT_EQ(window.Widget(name)->isEnabled(), !run.converting) << name;
    for (const char* name : usable) EXPECT_TRUE(window.Widget(name)->isEnabled()) << name;
    EXPECT_EQ(window.Widget("cmdCancel")->isVisible(), run.converting);
    EXPECT_EQ(window.Widget("cmdConvert")->isVisible(), !run.converting);
    EXPECT_EQ(window.widgets().Timer->isActive(), run.converting);
    EXPECT_EQ(window.widgets().lblStatus->palette().color(QPalette::WindowText), ToneColour(run.tone, &window));
    for (const char* name : plainLabels)
      EXPECT_EQ(window.Widget(name)->palette().color(QPalette::WindowText), normal) << name;
  }
}

// The queue's look changing with the same files queued (a pointer hovering
// over it here; a batch's statuses, another language) reaches every cell of
// every row, however long the queue, and the rows stay the views' own.
TEST_F(MainWindowTest, ALookOfTheSameRowsReachesEveryCell) {
  window.show();
  std::vector<std::string> paths;
  for (int i = 0; i < 3000; ++i) paths.push_back("/videos/clip " + std::to_string(i) + ".avi");
  window.Run(&MainWindowController::AddDroppedSources, paths);
  QueueTableModel* model = QueueModel();
  std::vector<int> columnsReached(paths.size(), 0);
  int resets = 0;
  QObject context;
  QObject::connect(model, &QAbstractItemModel::modelReset, &context, [&resets] { ++resets; });
  QObject::connect(model, &QAbstractItemModel::dataChanged, &context,
                   [&columnsReached](const QModelIndex& from, const QModelIndex& to) {
                     for (int row = from.row(); row <= to.row(); ++row)
                       columnsReached[static_cast<std::size_t>(row)] += to.column() - from.column() + 1;
                   });
  window.Run(&MainWindowController::HoverSource, 0.0);
  EXPECT_EQ(resets, 0);
  for (std::size_t row = 0; row < paths.size(); ++row)
    ASSERT_GE(columnsReached[row], static_cast<int>(kQueueColumnCount)) << "row " << row;
  EXPECT_EQ(model->index(2999, static_cast<int>(QueueColumn::Name)).data().toString(), "clip 2999.avi");
}

TEST_F(MainWindowTest, ProgramChangesRaiseNoUserEvents) {
  // The state is rendered onto the widgets with their signals blocked, so the
  // program's own changes never come back as user events.
  int userEvents = 0;
  const auto count = [&userEvents] { ++userEvents; };
  QObject::connect(static_cast<QComboBox*>(window.Widget("comboLanguage")), &QComboBox::currentIndexChanged,
                   &window, count);
  QObject::connect(static_cast<QCheckBox*>(window.Widget("chkSubtitles")), &QCheckBox::toggled, &window, count);
  QObject::connect(static_cast<QLineEdit*>(window.Widget("txtDestination")), &QLineEdit::textChanged, &window, count);
  QObject::connect(static_cast<TabHost*>(window.Widget("tabMain"))->Bar(), &QTabBar::currentChanged, &window, count);
  controller.PickLanguage(3);
  controller.SetSubtitles(true);
  controller.EditDestination("/srv/out/");
  controller.ShowPage(kAboutPage);
  // Every part, as the window renders them when its controls are built: the
  // subtitles box and the destination, which the user edits on the widgets
  // themselves, report no part of their own.
  MainWindowRenderer(window.widgets(), window.scale(), QueueModel()).Render(state, WindowParts::All());
  EXPECT_EQ(static_cast<QComboBox*>(window.Widget("comboLanguage"))->currentText(), "Français");
  EXPECT_TRUE(static_cast<QCheckBox*>(window.Widget("chkSubtitles"))->isChecked());
  EXPECT_EQ(static_cast<QLineEdit*>(window.Widget("txtDestination"))->text(), "/srv/out/");
  EXPECT_TRUE(static_cast<TabHost*>(window.Widget("tabMain"))->Page(kAboutPage)->isVisibleTo(window.Widget("tabMain")));
  EXPECT_EQ(userEvents, 0);
}

}  // namespace
}  // namespace vantreo

