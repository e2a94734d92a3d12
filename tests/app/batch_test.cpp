// Whole batches through the real program: its own start-up, real widgets on
// the offscreen platform, the real runner, the real encoder on clips it makes
// here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAccessible>
#include <QTableView>

#include "core/batch/batch_messages.h"
#include "core/files/file_text.h"
#include "core/media/subtitles.h"
#include "program_fixture.h"
#include "support/qt_event_loop.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

class BatchEndToEnd : public ProgramTest {
 protected:
  // Makes the clips, starts the program and puts the clips in the queue.
  void StartWith(const std::vector<std::pair<std::string, double>>& clips) {
    std::vector<std::string> queue;
    for (const auto& [name, seconds] : clips) {
      ASSERT_NO_FATAL_FAILURE(MakeSource(name, seconds));
      queue.push_back(Source(name));
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(Queue(queue));
  }
};

TEST_F(BatchEndToEnd, TwoFilesReachTheFinishedLook) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 1.5}, {"b.mkv", 1.0}}));
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(StreamSummary(Output("b")), kValidOutput);
  EXPECT_TRUE(answerer_.texts.empty());
  window().RenderChanges();
  EXPECT_TRUE(window().Widget("cmdConvert")->isVisible());
  EXPECT_EQ(state().progress.percent, "100%");
  EXPECT_EQ(window().windowTitle().toStdString(), Text("frmCaption") + " - 100%");
  ExpectUsableAndClean({"a.mp4", "b.mp4"});
}

// Keep leaves the existing file as it is and the batch goes on to its end;
// Replace replaces it. With more files to follow, one answer may stand for
// them all.
TEST_F(BatchEndToEnd, KeepLeavesTheFileAndReplaceReplacesIt) {
  WriteFile(Output("a"), "earlier output");
  settings_["optOverwrite"] = "1";
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 1.0}, {"b.mkv", 1.0}}));

  answerer_.answers = {"cmdKeep"};
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  ASSERT_EQ(answerer_.texts.size(), 1u);
  EXPECT_EQ(answerer_.texts[0], Output("a") + ":\n" + Text("cmdConvert_overwrite"));
  EXPECT_EQ(ReadFileText(Output("a")), "earlier output");
  EXPECT_EQ(StreamSummary(Output("b")), kValidOutput);
  EXPECT_EQ(controller().QueueCell(0, QueueColumn::Status), Text("queue_kept"));
  EXPECT_EQ(controller().QueueCell(1, QueueColumn::Status), Text("queue_converted"));
  ExpectUsableAndClean({"a.mp4", "b.mp4"});

  // Both outputs exist now: one question, answered for both.
  answerer_.answers = {BoxAnswer("cmdReplace", true)};
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_EQ(answerer_.texts.size(), 2u);
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(StreamSummary(Output("b")), kValidOutput);
  for (std::size_t row : {0u, 1u}) EXPECT_EQ(controller().QueueCell(row, QueueColumn::Status), Text("queue_converted"));
  ExpectUsableAndClean({"a.mp4", "b.mp4"});
}

TEST_F(BatchEndToEnd, CancelDuringTheSecondFileLeavesNothingBehind) {
  WriteFile(Output("b"), "earlier output of b");
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 1.0}, {"b.mkv", 30.0}}));
  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(1, "b"));
  EXPECT_EQ(EncoderChildPids().size(), 1u);
  // The counter counts the files done.
  EXPECT_EQ(state().run.status, Text("cmdConvert_ing") + "(1/2)");

  Click("cmdCancel");
  ASSERT_NE(window().cancelDialog(), nullptr);
  EXPECT_FALSE(window().isEnabled());
  // Centred on the main window, within the few pixels of a window frame.
  const QPoint offCentre = window().cancelDialog()->frameGeometry().center() - window().frameGeometry().center();
  EXPECT_LE(std::abs(offCentre.x()), 3);
  EXPECT_LE(std::abs(offCentre.y()), 3);
  ClickInCancelDialog("cmdYes");

  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  // A temporary output goes once its encoder has ended, never before.
  EXPECT_TRUE(WaitFor([&] { return !TemporaryOutputExists(Output("b")); }));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(window().cancelDialog(), nullptr);
  EXPECT_TRUE(window().isEnabled());
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); }));
  // Nothing of the stopped run arrives later.
  HandleEventsFor(500);
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  EXPECT_TRUE(answerer_.texts.empty());
  ExpectUsableAndClean({"a.mp4", "b.mp4"});
}

TEST_F(BatchEndToEnd, CloseDuringABatchThenNoThenYes) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 12.0}}));
  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(0, "a"));

  window().close();
  EXPECT_TRUE(window().isVisible());
  ASSERT_NE(window().cancelDialog(), nullptr);
  EXPECT_FALSE(window().isEnabled());
  ClickInCancelDialog("cmdNo");
  EXPECT_EQ(window().cancelDialog(), nullptr);
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  ExpectUsableAndClean({"a.mp4"});

  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(0, "a"));
  window().close();
  ClickInCancelDialog("cmdYes");
  EXPECT_TRUE(window().Closed());
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(window().cancelDialog(), nullptr);
  // A temporary output goes once its encoder has ended, never before.
  EXPECT_TRUE(WaitFor([&] { return !TemporaryOutputExists(Output("a")); }));
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); }));
  EXPECT_EQ(TemporaryOutputsBelow(folder_.path()), std::vector<std::string>{});
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(FileNamesIn(Destination()), (std::vector<std::string>{"a.mp4", kEarlierOutputName}));
}

TEST_F(BatchEndToEnd, FailedEncodingIsListedAndTheOthersConvert) {
  // a is long enough that b goes while a's run still writes.
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 6.0}, {"b.mkv", 1.0}, {"c.mkv", 1.0}}));
  Click("cmdConvert");
  // b's information run has passed; its source goes before its encoding run.
  ASSERT_TRUE(WaitFor([&] { return EncodingRow() == 0u; }));
  std::filesystem::remove(Source("b.mkv"));
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  ASSERT_TRUE(WaitForMessages(1));

  // b is read again as its encoding would begin, and is no file any more.
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{Source("b.mkv") + ":\n" + Text("error_sourceMissing") + LogLine()});
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(StreamSummary(Output("c")), kValidOutput);
  EXPECT_FALSE(std::filesystem::exists(Output("b")));
  ExpectUsableAndClean({"a.mp4", "c.mp4"});

  // Each row shows what became of its file, its name and its folder;
  // assistive tools read the same cells. An edit of the queue clears the
  // statuses.
  window().RenderChanges();
  auto* list = qobject_cast<QTableView*>(window().Widget("lstSource"));
  const QAbstractItemModel* model = list->model();
  const std::vector<std::vector<std::string>> rows = {
      {Text("queue_converted"), "a.mkv", Source("")},
      {FilledText(controller().texts(), "queue_failed", {Text("error_sourceMissing")}), "b.mkv", Source("")},
      {Text("queue_converted"), "c.mkv", Source("")}};
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(accessible, nullptr);
  QAccessibleTableInterface* table = accessible->tableInterface();
  ASSERT_NE(table, nullptr);
  const int columns[] = {static_cast<int>(QueueColumn::Status), static_cast<int>(QueueColumn::Name),
                         static_cast<int>(QueueColumn::Folder)};
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 3; ++i) {
      std::string expected = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)];
      // The folder is shown without its last "/".
      if (columns[i] == static_cast<int>(QueueColumn::Folder)) expected.pop_back();
      EXPECT_EQ(model->index(row, columns[i]).data().toString().toStdString(), expected);
      QAccessibleInterface* cell = table->cellAt(row, columns[i]);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), expected);
    }
    EXPECT_EQ(model->index(row, 0).data(Qt::ToolTipRole).toString().toStdString(),
              Source(rows[static_cast<std::size_t>(row)][1]));
  }
  window().Run(&MainWindowController::SelectSources, std::vector<bool>{false, true, false});
  window().Run(&MainWindowController::RemoveSelectedSources);
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, static_cast<int>(QueueColumn::Name)).data().toString().toStdString(), "a.mkv");
  EXPECT_EQ(model->index(1, static_cast<int>(QueueColumn::Name)).data().toString().toStdString(), "c.mkv");
  for (int row = 0; row < 2; ++row) EXPECT_EQ(model->index(row, static_cast<int>(QueueColumn::Status)).data().toString(), "");
}

class SubtitlesEndToEnd : public ProgramTest {
 protected:
  // Converts the queue with the box as given into a folder of its own and
  // returns the grey picture at one second of the output of baseName.
  std::string ConvertWithBox(int box, const std::string& outFolder, const std::string& baseName) {
    std::filesystem::create_directories(folder_.path() / outFolder);
    window().Run(&MainWindowController::EditDestination, (folder_.path() / outFolder).string() + "/");
    window().Run(&MainWindowController::SetSubtitles, box);
    Click("cmdConvert");
    EXPECT_TRUE(WaitForStatus("cmdConvert_ed"));
    EXPECT_EQ(controller().batch().Request().subtitles, box == 1);
    return GreyFrame((folder_.path() / outFolder / (baseName + ".mp4")).string(), 1.0);
  }

  // Pixels of the lower third whose brightness differs clearly.
  static int LowerThirdDifference(const std::string& a, const std::string& b) {
    constexpr int kWidth = 320, kHeight = 240;
    int count = 0;
    for (int y = kHeight * 2 / 3; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
        if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 64) ++count;
      }
    return count;
  }
  // The same for the upper two thirds, where no subtitle is drawn.
  static int UpperDifference(const std::string& a, const std::string& b) {
    constexpr int kWidth = 320, kHeight = 240;
    int count = 0;
    for (int y = 0; y < kHeight * 2 / 3; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
        if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 64) ++count;
      }
    return count;
  }
};

TEST_F(SubtitlesEndToEnd, TickedBoxBurnsTheSubtitlesIn) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("talk.mkv", 2.0, "320x240", true));
  const std::string srt = Source("talk.srt");
  WriteFile(srt, "1\n00:00:00,000 --> 00:00:02,000\nHELLO SUBTITLE\n");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("talk.mkv")}));

  const std::string cleared = ConvertWithBox(0, "cleared", "talk");
  const std::string ticked = ConvertWithBox(1, "ticked", "talk");
  ASSERT_EQ(cleared.size(), 320u * 240u);
  ASSERT_EQ(ticked.size(), cleared.size());
  EXPECT_GT(LowerThirdDifference(cleared, ticked), 200);
  EXPECT_EQ(UpperDifference(cleared, ticked), 0);
  EXPECT_NE(SubtitleFilterFor(Source("talk.mkv"), controller().texts().Language()).find("subtitles=filename="),
            std::string::npos);

  std::filesystem::remove(srt);
  const std::string withoutFile = ConvertWithBox(1, "nofile", "talk");
  EXPECT_EQ(withoutFile, cleared);
  EXPECT_TRUE(answerer_.texts.empty());
  ExpectUsableAndClean({});
}

TEST_F(SubtitlesEndToEnd, EightBitSubtitlesWithAWeirdName) {
  // A name that needs both escaping levels of the filter argument.
  const std::string base = "Bob's movie: part 1, [final];x";
  ASSERT_NO_FATAL_FAILURE(MakeSource(base + ".mkv", 2.0, "320x240", true));
  // Windows-1251 text, not UTF-8, read in the character set of Russian.
  WriteFile(Source(base + ".srt"), "1\n00:00:00,000 --> 00:00:02,000\n\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0 HELLO\n");
  settings_["Language"] = "Russian";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_EQ(controller().texts().Language(), "Russian");
  ASSERT_NO_FATAL_FAILURE(Queue({Source(base + ".mkv")}));

  window().Run(&MainWindowController::SetSubtitles, 1);
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_TRUE(answerer_.texts.empty());
  const std::string ticked = GreyFrame(Output(base), 1.0);
  const std::string black(320u * 240u, '\x10');
  ASSERT_EQ(ticked.size(), black.size());
  EXPECT_GT(LowerThirdDifference(black, ticked), 200);
  ExpectUsableAndClean({base + ".mp4"});
}

// SubStation Alpha subtitles at the bottom of a 320x240 picture for two seconds.
constexpr const char* kAssSubtitles =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
    "MarginV, Encoding\n"
    "Style: Default,Sans,28,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,10,1\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0,0,0,,HELLO SUBTITLE\n";

// Subtitle files dropped with their video are no rows of the queue: one
// message, in the interface language, names the video each goes with or
// says it is left out; the one that goes with a video is burnt in.
TEST_F(SubtitlesEndToEnd, DroppedSubtitleFilesGoWithTheirVideoInOneMessage) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("talk.mkv", 2.0, "320x240", true));
  WriteFile(Source("talk.ass"), kAssSubtitles);
  WriteFile(Source("lone.srt"), "1\n00:00:00,000 --> 00:00:02,000\nNOBODY'S\n");
  settings_["Language"] = "Fran\xc3\xa7" "ais";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  window().Run(&MainWindowController::SetSubtitles, 1);
  ASSERT_NO_FATAL_FAILURE(Queue({Source("talk.mkv"), Source("talk.ass"), Source("lone.srt")}));
  ASSERT_TRUE(WaitForMessages(1));
  HandleEventsFor(300);
  const TextLookup& texts = controller().texts();
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{
                                 FilledText(texts, "subtitle_burnt", {Source("talk.ass"), Source("talk.mkv")}) + "\n" +
                                 FilledText(texts, "subtitle_leftOut", {Source("lone.srt")})});
  EXPECT_TRUE(answerer_.texts.front().starts_with("Les sous-titres ")) << answerer_.texts.front();
  window().RenderChanges();
  const QAbstractItemModel* model = qobject_cast<QTableView*>(window().Widget("lstSource"))->model();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, static_cast<int>(QueueColumn::Name)).data().toString().toStdString(), "talk.mkv");

  const std::string ticked = ConvertWithBox(1, "ticked", "talk");
  const std::string black(320u * 240u, '\x10');
  ASSERT_EQ(ticked.size(), black.size());
  EXPECT_GT(LowerThirdDifference(black, ticked), 200) << "the subtitles of talk.ass are not in the picture";
  EXPECT_EQ(UpperDifference(black, ticked), 0);

  // With the box cleared, the message says that they are not used.
  window().Run(&MainWindowController::SetSubtitles, 0);
  ASSERT_NO_FATAL_FAILURE(Queue({Source("talk.ass")}));
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(answerer_.texts.back(), FilledText(texts, "subtitle_off", {Source("talk.ass"), Source("talk.mkv")}));
  ExpectUsableAndClean({});
}

}  // namespace
}  // namespace vantreo::test
