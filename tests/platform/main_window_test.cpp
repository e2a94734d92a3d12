// The main window built from its model on the offscreen platform: every control
// with its name, kind, container and place; clicks reach the event table; model
// changes reach the widgets.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/geometry.h"
#include "platform/qt_program.h"
#include "platform/tab_host.h"

namespace vantreo {
namespace {

struct Expected {
  const char* name;
  const char* qtClass;
  const char* container;  // the control whose coordinates L and T are relative to
  int l, t, w, h;         // twips
};

// The layout as designed, written out independently of the model.
const Expected kLayout[] = {
    {"tabMain", "vantreo::TabHost", "Form1", 0, 0, 10935, 4335},
    {"frameCheckVersion", "QFrame", "Form1", 0, 5160, 10935, 4335},
    {"cmdGetNewVersion", "QPushButton", "frameCheckVersion", 3480, 2400, 3975, 495},
    {"lstSource", "QListWidget", "tabMain", 240, 720, 6375, 300},
    {"cmdSourceFile", "QPushButton", "tabMain", 6720, 720, 3975, 375},
    {"txtDestination", "QLineEdit", "tabMain", 240, 1200, 6375, 360},
    {"cmdDestination", "QPushButton", "tabMain", 6720, 1200, 3975, 375},
    {"lblSubtitlesTip", "QLabel", "tabMain", 240, 1680, 255, 255},
    {"chkSubtitles", "QCheckBox", "tabMain", 480, 1680, 2775, 255},
    {"cmdCancel", "QPushButton", "tabMain", 240, 2040, 10455, 615},
    {"cmdConvert", "QPushButton", "tabMain", 240, 2040, 10455, 615},
    {"txtTime", "QLineEdit", "tabMain", 6960, 2160, 855, 285},
    {"lblStatus", "QGroupBox", "tabMain", 240, 2760, 10455, 1335},
    {"pBar", "QProgressBar", "tabMain", 600, 3240, 8895, 255},
    {"lblPercent", "QLabel", "lblStatus", 9480, 480, 735, 255},
    {"lblTimeElapsed", "QLabel", "lblStatus", 360, 960, 2175, 255},
    {"lblTimeE", "QLabel", "lblStatus", 2640, 960, 975, 255},
    {"lblTimeRemaining", "QLabel", "lblStatus", 6120, 960, 2055, 255},
    {"lblTimeR", "QLabel", "lblStatus", 8280, 960, 975, 255},
    {"lblLanguage", "QLabel", "tabMain", 360, 840, 1095, 255},
    {"comboLanguage", "QComboBox", "tabMain", 1560, 720, 1815, 360},
    {"chkOverwrite", "QCheckBox", "tabMain", 360, 1380, 6975, 315},
    {"chkShowVuzuDevod", "QCheckBox", "tabMain", 360, 1740, 7695, 375},
    {"txtAbout", "QTextEdit", "tabMain", 120, 600, 10695, 3375},
    {"lblContact", "QLabel", "tabMain", 3240, 2400, 4455, 255},
    {"cmdDonate", "QPushButton", "tabMain", 4200, 3480, 2415, 495},
};

// Puts entries into the list's model, none of them selected.
void SetEntries(ListBox& list, const std::vector<std::string>& entries) {
  list.entries = entries;
  list.selected.assign(entries.size(), false);
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window.BuildControls(); }

  QtProgram qt;
  MainWindow& window = qt.window();
  Session& s = qt.session();
};

TEST_F(MainWindowTest, EveryControlHasItsNameKindContainerAndPlace) {
  for (const Expected& e : kLayout) {
    SCOPED_TRACE(e.name);
    QWidget* widget = window.Widget(e.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName().toStdString(), e.name);
    EXPECT_TRUE(widget->inherits(e.qtClass)) << widget->metaObject()->className();
    QWidget* container = std::string(e.container) == "Form1" ? &window : window.Widget(e.container);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->isAncestorOf(widget));
    EXPECT_EQ(widget->mapTo(container, QPoint(0, 0)), QPoint(Px(e.l), Px(e.t)));
    EXPECT_EQ(widget->size(), QSize(Px(e.w), Px(e.h)));
  }
}

TEST_F(MainWindowTest, ControlsLieOnTheirTabPages) {
  auto* tabs = static_cast<TabHost*>(window.Widget("tabMain"));
  const std::pair<const char*, int> pages[] = {{"lstSource", 0}, {"cmdConvert", 0}, {"lblStatus", 0},
                                               {"comboLanguage", 1}, {"chkOverwrite", 1},
                                               {"txtAbout", 2}, {"cmdDonate", 2}};
  for (auto [name, page] : pages) EXPECT_TRUE(tabs->Page(page)->isAncestorOf(window.Widget(name))) << name;
  EXPECT_EQ(s.form.comboLanguage.items.size(), 9u);
}

TEST_F(MainWindowTest, ConvertCoversCancelUntilItIsHidden) {
  window.show();
  QWidget* page = static_cast<TabHost*>(window.Widget("tabMain"))->Page(0);
  const QPoint centre = window.Widget("cmdConvert")->geometry().topLeft() + QPoint(20, 20);
  EXPECT_EQ(page->childAt(centre), window.Widget("cmdConvert"));
  s.form.cmdConvert.visible = false;
  window.Sync();
  EXPECT_EQ(page->childAt(centre), window.Widget("cmdCancel"));
  EXPECT_TRUE(s.form.cmdCancel.visible);
}

TEST_F(MainWindowTest, WindowStartsSmallWithTheVersionPanelBelowTheTabs) {
  EXPECT_EQ(window.size(), QSize(Px(10935), Px(4695 - 360)));
  EXPECT_GE(window.Widget("frameCheckVersion")->y(), window.Widget("tabMain")->height());
  // The icon is an SVG: it must really render (the SVG icon engine is installed).
  EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());
}

TEST_F(MainWindowTest, ModelChangesReachTheWidgets) {
  s.form.lblStatus.caption = "Converting";
  s.form.lblStatus.foreColour = kBlue;
  s.form.chkOverwrite.value = 1;
  SetEntries(s.form.lstSource, {"/videos/a.avi"});
  s.form.pBar.max = 83;
  s.form.pBar.value = 10;
  s.form.window.caption = "Vantreo - 12%";
  s.form.cmdSourceFile.enabled = false;
  s.form.tabMain.tab = 2;
  window.Sync();
  auto* status = static_cast<QGroupBox*>(window.Widget("lblStatus"));
  EXPECT_EQ(status->title(), "Converting");
  EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(static_cast<QCheckBox*>(window.Widget("chkOverwrite"))->isChecked());
  EXPECT_EQ(static_cast<QListWidget*>(window.Widget("lstSource"))->item(0)->text(), "/videos/a.avi");
  auto* bar = static_cast<QProgressBar*>(window.Widget("pBar"));
  EXPECT_DOUBLE_EQ(static_cast<double>(bar->value()) / bar->maximum(), 10.0 / 83.0);
  EXPECT_EQ(window.windowTitle(), "Vantreo - 12%");
  EXPECT_FALSE(window.Widget("cmdSourceFile")->isEnabled());
  EXPECT_TRUE(static_cast<TabHost*>(window.Widget("tabMain"))->Page(2)->isVisibleTo(window.Widget("tabMain")));
}

TEST_F(MainWindowTest, UserInputReachesTheModel) {
  window.show();
  auto* destination = static_cast<QLineEdit*>(window.Widget("txtDestination"));
  destination->clear();
  QTest::keyClicks(destination, "/out/");
  EXPECT_EQ(s.form.txtDestination.caption, "/out/");

  SetEntries(s.form.lstSource, {"/videos/a.avi", "/videos/b.avi"});
  window.Sync();
  static_cast<QListWidget*>(window.Widget("lstSource"))->item(1)->setSelected(true);
  EXPECT_EQ(s.form.lstSource.selected, (std::vector<bool>{false, true}));

  s.form.tabMain.tab = 1;
  window.Sync();
  QTest::mouseClick(window.Widget("chkOverwrite"), Qt::LeftButton, {}, QPoint(6, Px(315) / 2));
  EXPECT_EQ(s.form.chkOverwrite.value, 1);
}

TEST_F(MainWindowTest, AssistiveToolsReachTheModelAsUsersDo) {
  // What the desktop's accessibility bridge does for a text set, a toggle and
  // a tab pressed.
  window.show();
  QAccessibleInterface* destination = QAccessible::queryAccessibleInterface(window.Widget("txtDestination"));
  ASSERT_NE(destination->editableTextInterface(), nullptr);
  destination->editableTextInterface()->replaceText(0, destination->textInterface()->characterCount(), "/assisted/");
  EXPECT_EQ(s.form.txtDestination.caption, "/assisted/");

  QAccessibleInterface* subtitles = QAccessible::queryAccessibleInterface(window.Widget("chkSubtitles"));
  subtitles->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(s.form.chkSubtitles.value, 1);

  QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(static_cast<TabHost*>(window.Widget("tabMain"))->Bar());
  tabs->child(Form1Model::kOptionsTab)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(s.form.tabMain.tab, Form1Model::kOptionsTab);
  window.Sync();
  EXPECT_TRUE(window.Widget("comboLanguage")->isVisible());
}

// Records the addresses the desktop is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QStringList urls;
 public slots:
  void Open(const QUrl& url) { urls << url.toString(); }
};

TEST_F(MainWindowTest, AClickReachesItsHandler) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "Open");
  s.siteBaseUrl = "http://127.0.0.1:9/";
  s.texts.SetLanguage("English");
  s.form.tabMain.tab = 2;
  window.Sync();
  window.show();
  QTest::mouseClick(window.Widget("cmdDonate"), Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  EXPECT_EQ(recorder.urls, QStringList{"http://127.0.0.1:9/Donate"});
}

TEST_F(MainWindowTest, ProgramChangesRaiseNoUserEvents) {
  // The model writes back onto the widgets with their signals blocked, so the
  // program's own changes never come back as user events.
  int userEvents = 0;
  const auto count = [&userEvents] { ++userEvents; };
  QObject::connect(static_cast<QComboBox*>(window.Widget("comboLanguage")), &QComboBox::currentIndexChanged,
                   &window, count);
  QObject::connect(static_cast<QCheckBox*>(window.Widget("chkSubtitles")), &QCheckBox::toggled, &window, count);
  QObject::connect(static_cast<QLineEdit*>(window.Widget("txtDestination")), &QLineEdit::textChanged, &window, count);
  QObject::connect(static_cast<TabHost*>(window.Widget("tabMain"))->Bar(), &QTabBar::currentChanged, &window, count);
  s.form.comboLanguage.listIndex = 3;
  s.form.chkSubtitles.value = 1;
  s.form.txtDestination.caption = "/srv/out/";
  s.form.tabMain.tab = Form1Model::kAboutTab;
  window.Sync();
  EXPECT_EQ(static_cast<QComboBox*>(window.Widget("comboLanguage"))->currentText(), "Français");
  EXPECT_TRUE(static_cast<QCheckBox*>(window.Widget("chkSubtitles"))->isChecked());
  EXPECT_EQ(static_cast<QLineEdit*>(window.Widget("txtDestination"))->text(), "/srv/out/");
  EXPECT_EQ(userEvents, 0);
}

}  // namespace
}  // namespace vantreo

#include "main_window_test.moc"
