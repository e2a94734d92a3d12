/*
 * Sets up a test's folder and settings, starts the program on them and drives it with Qt events
 * sent to its widgets. The constructor only prepares, so a test can change settings_, rawSettings_
 * or languageFile_ until it calls StartProgram; the accessors and all that use them need the
 * program that call creates. Queue and Click act on the widgets, while the waits watch the
 * controller's state, the recorded messages and the temporary outputs. ExpectUsableAndClean comes
 * last and compares window, processes and files with what a finished batch may leave.
 */
#include "program_fixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMimeData>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <iostream>

#include "core/files/file_text.h"
#include "platform/widgets/source_list.h"
#include "program_folder.h"
#include "support/qt_event_loop.h"
#include "test_home.h"

namespace vantreo::test {
namespace {

// The constructor writes this and ExpectUsableAndClean reads it back, so any other content means
// that the earlier output was touched.
const std::string kEarlierOutputBytes = "an output of an earlier batch";

// A port on 127.0.0.1 that nothing listens on: the version check is refused at once.
int RefusedPort() {
  // Listening without naming a port lets the system pick a free one. The server closes when probe
  // goes out of scope, and connections to that port are refused from then on.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

// Writes one line per entry, such as optOverwrite=0, with nothing escaped. Content that does not
// fit this form goes through rawSettings_.
std::string IniText(const std::map<std::string, std::string>& values) {
  std::string text = "[Config]\n";
  for (const auto& [key, value] : values) text += key + "=" + value + "\n";
  return text;
}

}  // namespace

UrlRecorder::UrlRecorder() {
  // Qt calls the slot by this name at run time, so renaming Open without changing the string would
  // still compile.
  for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

// The handlers hold for the whole process and must not outlast the object they call.
UrlRecorder::~UrlRecorder() {
  for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
}

void UrlRecorder::Open(const QUrl& url) { urls << url.toString(); }

ProgramTest::ProgramTest() {
  std::filesystem::create_directories(folder_.path() / "src");
  std::filesystem::create_directories(folder_.path() / "out");
  // The closing slash is needed: Output and earlierOutput_ append the file name directly.
  destination_ = (folder_.path() / "out").string() + "/";
  earlierOutput_ = destination_ + kEarlierOutputName;
  WriteFile(earlierOutput_, kEarlierOutputBytes);
  settings_ = {{"Top", "1200"},
               {"left", "1200"},
               {"Destination", destination_},
               {"optOverwrite", "0"},
               {"optShowVuzuDevod", "0"},
               // One file at a time, whatever the machine: a test asks for several.
               {"optParallel", "0"},
               {"Language", "English"},
               {"SiteBaseUrl", "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/"}};
}

// The program ends before the settings file is emptied, so nothing it might write while ending is
// left for the next test.
ProgramTest::~ProgramTest() {
  program_.reset();
  WriteSettingsFile({});
}

void ProgramTest::StartProgram() {
  // Both files have to be in place before the program is created and started.
  PrepareProgramFolder(languageFile_);
  // rawSettings_ replaces settings_ as a whole; the two are not merged.
  const std::string settings = rawSettings_ ? *rawSettings_ : IniText(settings_);
  // The length is passed along so that a zero byte in rawSettings_ does not cut the text short.
  WriteSettingsFile(QByteArray(settings.data(), static_cast<qsizetype>(settings.size())));

  program_ = std::make_unique<QtProgram>();
  program_->Start();
  ASSERT_TRUE(WaitFor([this] { return !state().versionPanel.waiting; }))
      << "the version check did not end";
  window().RenderChanges();
}

void ProgramTest::MakeSource(const std::string& name, double seconds, const char* size, bool black) {
  ASSERT_TRUE(MakeClip(Source(name), seconds, size, black)) << name;
}

void ProgramTest::Queue(const std::vector<std::string>& paths) {
  window().RenderChanges();
  SourceList* list = window().widgets().lstSource;
  ASSERT_NE(list, nullptr);
  QMimeData mime;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  mime.setUrls(urls);
  // Enter, move and drop, as the file manager's drag reaches the list.
  const QPoint at(5, 5);
  // The events go to the viewport, the part of a scrolling widget that receives drags.
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &enter);
  QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &drop);
  // sendEvent delivers the drop even if the enter or the move was refused, which a real drag would
  // not do, so all three are checked.
  ASSERT_TRUE(enter.isAccepted() && move.isAccepted() && drop.isAccepted());
  // The files are handed on once the drop has ended.
  QCoreApplication::sendPostedEvents();
}

void ProgramTest::Click(const std::string& control) {
  window().RenderChanges();
  QWidget* widget = window().Widget(control);
  // The checks name the control when it cannot be clicked; otherwise the test would fail only
  // later, at a wait.
  ASSERT_NE(widget, nullptr) << control;
  ASSERT_TRUE(widget->isVisible()) << control;
  ASSERT_TRUE(widget->isEnabled()) << control;
  QTest::mouseClick(widget, Qt::LeftButton);
}

// The cancel window is there only for a time, so its control is looked up by object name at each
// call.
void ProgramTest::ClickInCancelDialog(const std::string& control) {
  ASSERT_NE(window().cancelDialog(), nullptr);
  auto* widget = window().cancelDialog()->findChild<QWidget*>(QString::fromStdString(control));
  ASSERT_NE(widget, nullptr) << control;
  ASSERT_TRUE(widget->isVisible()) << control;
  QTest::mouseClick(widget, Qt::LeftButton);
}

// Compares with the text of the loaded language, so a test names the key and not the wording.
bool ProgramTest::WaitForStatus(const std::string& key) {
  return WaitFor([&] { return state().run.status == Text(key); });
}

bool ProgramTest::WaitForBatchEnd() {
  // The batch and the window's state are separate, and a test may go on only when both have
  // finished.
  return WaitFor([this] { return controller().batch().Phase() == BatchPhase::Idle && !state().run.converting; });
}

std::optional<std::size_t> ProgramTest::EncodingRow() {
  // Jobs can be pending in other phases too, when none of them is being encoded.
  if (controller().batch().Phase() != BatchPhase::Conversion) return std::nullopt;
  // Runs go in queue order and a job has its outcome once its run has ended,
  // so the run under way is that of the first job still pending.
  const std::vector<Job>& jobs = controller().batch().Jobs();
  // With outcomes set for row 0 and pending for rows 1 and 2, row 1 is the one being encoded. This
  // holds while one file runs at a time, as optParallel is set here.
  const auto pending =
      std::find_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome == JobOutcome::Pending; });
  if (pending == jobs.end()) return std::nullopt;
  return static_cast<std::size_t>(pending - jobs.begin());
}

bool ProgramTest::WaitForEncodingOf(std::size_t row, const std::string& baseName) {
  // An empty EncodingRow equals no row, so the wait goes on. The temporary output shows that the
  // encoder has begun to write.
  return WaitFor([&] { return EncodingRow() == row && TemporaryOutputExists(Output(baseName)); });
}

bool ProgramTest::WaitForMessages(std::size_t count) {
  // Counts all texts held by answerer_, not just those that arrive during this wait.
  return WaitFor([&] { return answerer_.texts.size() >= count; });
}

void ProgramTest::ExpectUsableAndClean(const std::vector<std::string>& outputs, bool destinationKept) {
  // Message boxes still on their way are answered first.
  HandleEventsFor(300);
  window().RenderChanges();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(window().isEnabled());
  EXPECT_EQ(window().cancelDialog(), nullptr);
  EXPECT_EQ(controller().batch().Phase(), BatchPhase::Idle);
  for (const char* control :
       {"cmdConvert", "cmdSourceFile", "cmdSourceFolder", "cmdDestination", "lstSource", "txtDestination"}) {
    QWidget* widget = window().Widget(control);
    ASSERT_NE(widget, nullptr) << control;
    EXPECT_TRUE(widget->isEnabled()) << control;
  }
  EXPECT_TRUE(window().Widget("cmdConvert")->isVisible());

  // A killed process may take a moment to be reaped.
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); })) << "an encoder still runs";
  // Comes after the wait above because an encoder's arguments name files in this folder, and one
  // still ending would be found here.
  EXPECT_TRUE(ProcessesMentioning(folder_.path().string()).empty()) << "a process still uses the test folder";
  EXPECT_EQ(TemporaryOutputsBelow(folder_.path()), std::vector<std::string>{});
  if (destinationKept) {
    std::vector<std::string> expected = outputs;
    expected.push_back(kEarlierOutputName);
    // The lists are compared element by element, so the order must be that of the names. With
    // b.mp4 as output, b.mp4 and earlier.mp4 are expected; a missing file fails as well as an
    // extra one.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(destination_), expected) << "the destination holds other files";
    EXPECT_EQ(ReadFileText(earlierOutput_), kEarlierOutputBytes);
  }
}

void ProgramTest::Describe(const std::string& fault) {
  std::cout << "[fault] " << fault << "\n  status: \"" << state().run.status << "\"\n";
  for (const std::string& text : answerer_.texts) std::cout << "  message: \"" << text << "\"\n";
  // Flushed so that the text is in the log even if the test process ends abruptly afterwards.
  std::cout << std::flush;
}

}  // namespace vantreo::test
