// Whole batches through the real program: real widgets on the offscreen
// platform, the real runner, the real encoder on clips it makes here.

#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "convert/encoding_output.h"
#include "e2e_support.h"
#include "lang/text_lookup.h"
#include "platform/qt_program.h"
#include "qt_event_loop.h"
#include "temp_folder.h"

namespace vantreo::test {
namespace {

// Clicks real widgets, waits on the Qt event loop until the program reaches a given state, and
// inspects the files the encoder left. The fixture builds the program with its own folders and
// settings; Queue makes clips and fills the list, Click starts or cancels a batch, and the WaitFor
// helpers keep events running meanwhile. Message boxes are answered from a timer, so scripted
// answers must be in place before the click that leads to them. Form values changed directly need
// a Sync before the widgets are used.
constexpr int kBatchTimeoutMs = 120000;
// One entry per stream, as StreamSummary returns them: codec, width and height for the picture,
// the codec alone for the sound. The size is the default of Queue, so clips of another size need
// other expected values.
const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

class BatchEndToEnd : public ::testing::Test {
 protected:
  // The program is made first because the language texts and the form values are stored in it.
  // Both questions about options start switched off, so a test that wants the overwrite question
  // has to turn it on itself.
  BatchEndToEnd() {
    program = std::make_unique<QtProgram>();
    std::filesystem::create_directories(folder.path() / "src");
    std::filesystem::create_directories(folder.path() / "out");
    LoadLanguageFile(p().shared, std::string(VANTREO_BIN_DIR) + "/Languages");
    p().shared.CurrentLanguage = "English";
    p().form.txtDestination.caption = Destination();
    p().form.chkOverwrite.value = 0;
    p().form.chkShowVuzuDevod.value = 0;
    program->window().Sync();
    program->window().show();
  }

  Program& p() { return program->program(); }
  std::string Destination() const { return (folder.path() / "out").string() + "/"; }
  std::string Source(const std::string& name) const { return (folder.path() / "src" / name).string(); }
  std::string Output(const std::string& baseName) const { return Destination() + baseName + ".mp4"; }
  std::string Text(const std::string& key) { return GetText(p().shared, key); }

  // Makes the clips and puts them in the queue.
  void Queue(const std::vector<std::pair<std::string, double>>& clips, const char* size = "320x240") {
    for (const auto& [name, seconds] : clips) {
      // ASSERT macros return from the function they stand in, so this helper must be void, and a
      // failure here ends the helper but not the test that called it.
      ASSERT_TRUE(MakeClip(Source(name), seconds, size)) << name;
      p().form.lstSource.Append(Source(name));
    }
    program->window().Sync();
  }

  void Click(QWidget* widget) {
    // A click on a hidden or disabled widget would do nothing, and the test would then wait for
    // the full timeout. These checks make it fail at once, at the cause.
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    ASSERT_TRUE(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton);
  }
  void Click(const std::string& control) { Click(program->window().Widget(control)); }
  void ClickInCancelDialog(const std::string& control) {
    ASSERT_NE(program->window().cancelDialog(), nullptr);
    Click(program->window().cancelDialog()->Widget(control));
  }

  bool WaitForStatus(const std::string& key) {
    // The caption is compared with the loaded language text, so this works for whatever
    // CurrentLanguage is set.
    return WaitFor([&] { return p().form.lblStatus.caption == Text(key); }, kBatchTimeoutMs);
  }
  // Waits until the encoding run of row has written its temporary file.
  bool WaitForEncodingOf(int row, const std::string& baseName) {
    return WaitFor(
        [&] {
          // Phase and row say which run is meant; the file shows that the encoder process is up
          // and writing, so a cancel or close that follows meets a live run.
          return p().shared.JobPhase == kPhaseConversion && p().shared.JobIndex == row &&
                 std::filesystem::exists(TemporaryOutputPath(Output(baseName)));
        },
        kBatchTimeoutMs);
  }

  // Made first: every Qt object of the fixture needs the application.
  struct Application {
    // Runs before the constructor body makes the program, so that configuration paths already
    // point into the temporary folder and the user's own settings stay out of the tests.
    Application() { UseTemporarySettings(); }
  } application;
  // Members are destroyed in reverse order: the program goes before the folder its files lie in,
  // and the application outlives both.
  TempFolder folder;
  std::unique_ptr<QtProgram> program;
  MessageBoxAnswerer answerer;
};

TEST_F(BatchEndToEnd, TwoFilesReachTheFinishedLook) {
  Queue({{"a.mkv", 1.5}, {"b.mkv", 1.0}});
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(StreamSummary(Output("b")), kValidOutput);
  // The temporary name must be gone as well: its content was moved into place, not copied.
  EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(Output("a"))));
  EXPECT_TRUE(answerer.texts.empty());
  program->window().Sync();
  EXPECT_TRUE(program->window().Widget("cmdConvert")->isVisible());
  EXPECT_EQ(p().form.lblPercent.caption, "100%");
}

TEST_F(BatchEndToEnd, OverwriteQuestionAnsweredNoThenYes) {
  std::ofstream(Output("a"), std::ios::binary) << "earlier output";
  // Set before Queue, whose Sync carries the value to the widget.
  p().form.chkOverwrite.value = 1;
  Queue({{"a.mkv", 1.0}});

  answerer.answers = {QMessageBox::No};
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdCancel_ed"));
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_EQ(answerer.texts[0], Output("a") + ":\n" + Text("cmdConvert_overwrite"));
  EXPECT_EQ(ReadFileText(Output("a")), "earlier output");

  answerer.answers = {QMessageBox::Yes};
  // The stopped batch changed which buttons apply, so the window is brought up to date before
  // cmdConvert is clicked again.
  program->window().Sync();
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  // The list of texts is not cleared between the batches: one question from each.
  EXPECT_EQ(answerer.texts.size(), 2u);
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
}

TEST_F(BatchEndToEnd, CancelDuringTheSecondFileLeavesNothingBehind) {
  std::ofstream(Output("b"), std::ios::binary) << "earlier output of b";
  // The first clip is short so that row 1 is reached quickly; the second is long so that it is
  // still encoding when the cancel is confirmed.
  Queue({{"a.mkv", 1.0}, {"b.mkv", 30.0}});
  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(1, "b"));
  // Runs go one after another: a's encoder has ended and only b's is alive.
  EXPECT_EQ(EncoderChildren(), 1);

  program->window().Sync();
  Click("cmdCancel");
  ASSERT_NE(program->window().cancelDialog(), nullptr);
  EXPECT_FALSE(program->window().isEnabled());
  // Centred on the main window, within the few pixels of a window frame.
  const QPoint offCentre = program->window().cancelDialog()->frameGeometry().center() -
                           program->window().frameGeometry().center();
  EXPECT_LE(std::abs(offCentre.x()), 3);
  EXPECT_LE(std::abs(offCentre.y()), 3);
  ClickInCancelDialog("cmdYes");

  // Checked without waiting: when the click on cmdYes returns, the encoder must have ended, its
  // temporary file must be gone and the window must be usable again.
  EXPECT_EQ(p().form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(EncoderChildren(), 0);
  EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(Output("b"))));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  // Cancelling drops only the running file; the output finished before it stays.
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(program->window().cancelDialog(), nullptr);
  EXPECT_TRUE(program->window().isEnabled());
  EXPECT_TRUE(program->window().isVisible());
  // Nothing of the stopped run arrives later.
  HandleEventsFor(500);
  EXPECT_EQ(p().form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_TRUE(answerer.texts.empty());
}

TEST_F(BatchEndToEnd, CloseDuringABatchThenNoThenYes) {
  Queue({{"a.mkv", 12.0}});
  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(0, "a"));

  program->window().close();
  EXPECT_TRUE(program->window().isVisible());
  // Marks that the dialog came from closing the window and not from cmdCancel. With it set, Yes
  // also closes the window; No resets it and the batch runs on to its normal end.
  EXPECT_EQ(p().cancel.CloseRequested, 1);
  ASSERT_NE(program->window().cancelDialog(), nullptr);
  EXPECT_FALSE(program->window().isEnabled());
  ClickInCancelDialog("cmdNo");
  EXPECT_EQ(p().cancel.CloseRequested, 0);
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_TRUE(program->window().isVisible());
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);

  program->window().Sync();
  // The output of the first round exists by now, but the overwrite option is off, so the second
  // round starts without a question.
  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(0, "a"));
  program->window().close();
  ClickInCancelDialog("cmdYes");
  EXPECT_TRUE(p().form.window.closed);
  EXPECT_FALSE(program->window().isVisible());
  EXPECT_EQ(EncoderChildren(), 0);
  EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(Output("a"))));
  // This is still the file from the first round: the stopped second run had written only to its
  // temporary name.
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
}

TEST_F(BatchEndToEnd, FailedEncodingIsListedAndTheOthersConvert) {
  Queue({{"a.mkv", 2.0}, {"b.mkv", 1.0}, {"c.mkv", 1.0}});
  Click("cmdConvert");
  // b's information run has passed; its source goes before its encoding run.
  ASSERT_TRUE(WaitFor([&] { return p().shared.JobPhase == kPhaseConversion; }, kBatchTimeoutMs));
  // Confirms that the removal below comes in time: a is still encoding, so b's run has not opened
  // its source yet.
  ASSERT_EQ(p().shared.JobIndex, 0);
  std::filesystem::remove(Source("b.mkv"));
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  // A separate wait is needed because the finished caption is set before the message, and the
  // answerer notices a box only at its next poll.
  ASSERT_TRUE(WaitFor([&] { return !answerer.texts.empty(); }, kBatchTimeoutMs));

  EXPECT_EQ(answerer.texts, std::vector<std::string>{Source("b.mkv") + ":\n" + Text("error_convertFailed")});
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(StreamSummary(Output("c")), kValidOutput);
  EXPECT_FALSE(std::filesystem::exists(Output("b")));
  EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(Output("b"))));
}

class SubtitlesEndToEnd : public BatchEndToEnd {
 protected:
  // Converts the black clip with the box as given into its own folder and
  // returns the grey picture at one second.
  std::string ConvertWithBox(int box, const std::string& outFolder) {
    std::filesystem::create_directories(folder.path() / outFolder);
    p().form.txtDestination.caption = (folder.path() / outFolder).string() + "/";
    p().form.chkSubtitles.value = box;
    program->window().Sync();
    Click("cmdConvert");
    EXPECT_TRUE(WaitForStatus("cmdConvert_ed"));
    // One second lies well inside the two-second clips and their subtitle. The source stays queued
    // between calls, and a folder for each call keeps the results apart.
    return GreyFrame((folder.path() / outFolder / "talk.mp4").string(), 1.0);
  }

  // Pixels of the lower third whose brightness differs clearly.
  static int LowerThirdDifference(const std::string& a, const std::string& b) {
    // Must match the clip size and the length of both pictures, because the index below is not
    // checked against either string.
    constexpr int kWidth = 320, kHeight = 240;
    int count = 0;
    // Covers rows 160 to 239, where subtitles are drawn by default: 80 rows of 320, or 25600
    // pixels.
    for (int y = kHeight * 2 / 3; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
        // The casts matter where char is signed. White text at 235 on black at 16 differs by 219,
        // but read as signed the 235 becomes -21, the difference shrinks to 37 and the pixel is
        // missed.
        if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 64) ++count;
      }
    return count;
  }
};

TEST_F(SubtitlesEndToEnd, TickedBoxBurnsTheSubtitlesIn) {
  ASSERT_TRUE(MakeClip(Source("talk.mkv"), 2.0, "320x240", true));
  p().form.lstSource.Append(Source("talk.mkv"));
  const std::string srt = Source("talk.srt");
  std::ofstream(srt, std::ios::binary) << "1\n00:00:00,000 --> 00:00:02,000\nHELLO SUBTITLE\n";

  const std::string cleared = ConvertWithBox(0, "cleared");
  const std::string ticked = ConvertWithBox(1, "ticked");
  // A failed tool yields an empty or short picture, so the sizes are checked before the pixels are
  // compared by index.
  ASSERT_EQ(cleared.size(), 320u * 240u);
  ASSERT_EQ(ticked.size(), cleared.size());
  EXPECT_GT(LowerThirdDifference(cleared, ticked), 200);
  EXPECT_NE(p().shared.JobSources[0].command.find("subtitles=filename="), std::string::npos);

  std::filesystem::remove(srt);
  const std::string withoutFile = ConvertWithBox(1, "nofile");
  // With the file gone, the ticked box must give the very same picture, byte for byte, as the
  // cleared box did.
  EXPECT_EQ(withoutFile, cleared);
  EXPECT_TRUE(answerer.texts.empty());
}

TEST_F(SubtitlesEndToEnd, EightBitSubtitlesWithAWeirdName) {
  // A name that needs both escaping levels of the filter argument.
  const std::string base = "Bob's movie: part 1, [final];x";
  ASSERT_TRUE(MakeClip(Source(base + ".mkv"), 2.0, "320x240", true));
  p().form.lstSource.Append(Source(base + ".mkv"));
  p().shared.CurrentLanguage = "Russian";
  // Windows-1251 text, not UTF-8.
  std::ofstream(Source(base + ".srt"), std::ios::binary)
      << "1\n00:00:00,000 --> 00:00:02,000\n\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0 HELLO\n";
  p().form.chkSubtitles.value = 1;
  program->window().Sync();
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  // A filter argument or character set the encoder rejects would fail the run and bring up the
  // failure message, so an empty list shows that both were accepted.
  EXPECT_TRUE(answerer.texts.empty());
  const std::string ticked = GreyFrame(Output(base), 1.0);
  // A uniform picture at 16, the luma of black in limited-range video, saves a second conversion
  // without subtitles.
  const std::string black(320u * 240u, '\x10');
  ASSERT_EQ(ticked.size(), black.size());
  EXPECT_GT(LowerThirdDifference(black, ticked), 200);
}

}  // namespace
}  // namespace vantreo::test
