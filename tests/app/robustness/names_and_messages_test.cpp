// Names a user meets through the window: an output name taken by a folder,
// sources without an extension or hidden, a source that is its own output;
// and the message after a batch in which hundreds of files failed, which
// must fit the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/batch/batch_messages.h"
#include "core/files/file_text.h"
#include "program_fixture.h"
#include "ui/options/options_state.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

class NamesThroughTheWindow : public ProgramTest {};

TEST_F(NamesThroughTheWindow, FolderWithTheOutputNameStopsTheBatchBeforeEncoding) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("first.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  std::filesystem::create_directories(Output("a"));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("first.mkv"), Source("a.mkv")}));
  const std::filesystem::path log = folder_.path() / "runs.log";
  PathPrefix path(InstallStandin(folder_.path() / "standin"));
  StandinModes modes("real", "real", log);

  Click("cmdConvert");
  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{Output("a") + ":\n" + Text("error_outputIsFolder")});
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
  // Only information runs: nothing was encoded, the first file neither.
  EXPECT_EQ(ReadLines(log), (std::vector<std::string>{"info -i " + Source("first.mkv"), "info -i " + Source("a.mkv")}));
  EXPECT_TRUE(std::filesystem::is_directory(Output("a")));
  EXPECT_EQ(FileNamesIn(Output("a")), std::vector<std::string>{});
  ExpectUsableAndClean({"a.mp4"});
}

TEST_F(NamesThroughTheWindow, ExtensionlessAndHiddenSourcesKeepTheirWholeName) {
  for (const char* name : {"clip", ".hidden"}) {
    // The encoder picks the clip's format by its extension, so the clip gets its name afterwards.
    ASSERT_NO_FATAL_FAILURE(MakeSource("made.mkv", 1.0));
    std::filesystem::rename(Source("made.mkv"), Source(name));
  }
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("clip"), Source(".hidden")}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_TRUE(answerer_.texts.empty());
  EXPECT_EQ(StreamSummary(Output("clip")), kValidOutput);
  EXPECT_EQ(StreamSummary(Output(".hidden")), kValidOutput);
  ExpectUsableAndClean({".hidden.mp4", "clip.mp4"});
}

TEST_F(NamesThroughTheWindow, SourceThatIsItsOwnOutputIsNamedBeforeAnyQuestion) {
  // The question before replacing an existing output is asked for.
  settings_["optOverwrite"] = "1";
  ASSERT_TRUE(MakeClip(Output("self"), 1.0, "320x240"));
  const std::string bytes = ReadFileText(Output("self"));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(Checked(state().options, WindowOption::Overwrite));
  ASSERT_NO_FATAL_FAILURE(Queue({Output("self")}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{Output("self") + ":\n" + Text("error_SourceDestintaionSame")});
  EXPECT_EQ(ReadFileText(Output("self")), bytes);
  ExpectUsableAndClean({"self.mp4"});
}

// Records every message box the moment its answer is clicked, while it is
// still on the screen.
class MessageBoxInspector : public QObject {
 public:
  struct Seen {
    std::string text;
    std::string details;
    QRect frame;
    QRect screen;
  };

  MessageBoxInspector() { QApplication::instance()->installEventFilter(this); }
  ~MessageBoxInspector() override { QApplication::instance()->removeEventFilter(this); }

  std::vector<Seen> seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
    auto* box = qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window());
    if (box == nullptr || !box->isVisible()) return false;
    const QScreen* screen = box->screen();
    seen.push_back({box->text().toStdString(), box->detailedText().toStdString(), box->frameGeometry(),
                    screen ? screen->availableGeometry() : QRect()});
    return false;
  }
};

TEST_F(NamesThroughTheWindow, TwoHundredFailedFilesFitTheScreen) {
  constexpr int kFiles = 200;
  std::vector<std::string> sources;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%03d.avi", i);
    sources.push_back(Source(name));
    WriteFile(sources.back(), "a source the stand-in reports on\n");
  }
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue(sources));
  // Every source reads as a 640x480 video, and every encoding run fails.
  PathPrefix path(InstallStandin(folder_.path() / "standin"));
  StandinModes modes("report:" VANTREO_FIXTURES_DIR "/encoder/info/5.1/avi_mpeg4_mp3_640x480_25.txt", "fail");
  MessageBoxInspector inspector;

  Click("cmdConvert");
  // Four hundred runs one after another: a slow (sanitized, loaded) machine
  // takes minutes.
  ASSERT_TRUE(WaitFor([&] { return state().run.status == Text("cmdConvert_ed"); }, 5 * kConditionCeilingMs));
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_EQ(inspector.seen.size(), 1u);
  const MessageBoxInspector::Seen& box = inspector.seen.front();
  EXPECT_EQ(box.text, CountText(controller().texts(), kKeyFailedCount, kFiles) + LogLine());
  EXPECT_EQ(box.details, FailedJobsMessage(controller().texts(), controller().batch().Jobs()));
  ASSERT_FALSE(box.screen.isEmpty());
  EXPECT_LE(box.frame.height(), box.screen.height()) << "the message is taller than the screen";
  EXPECT_LE(box.frame.width(), box.screen.width()) << "the message is wider than the screen";
  EXPECT_TRUE(box.screen.contains(box.frame)) << "the message lies partly off the screen";
  ExpectUsableAndClean({});
}

}  // namespace
}  // namespace vantreo::test
