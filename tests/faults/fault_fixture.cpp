/*
 * Runs one real program instance for a test and checks what a fault leaves behind. The constructor
 * lays out a temporary folder with an older output in it and fills default settings, which a test
 * may change until StartProgram writes them to disk and starts the program. After that the test
 * drives the form and the widgets, waits on shared state with a time limit, and ends with
 * ExpectUsableAndClean, which compares the older output with the bytes the constructor wrote. The
 * accessors p() and window() dereference program_, so they need StartProgram to have run.
 */
#include "fault_fixture.h"

#include <QApplication>
#include <QTcpServer>
#include <QTest>

#include <cstdlib>
#include <iostream>

#include "fault_support.h"
#include "lang/text_lookup.h"
#include "qt_event_loop.h"

namespace vantreo::test {
namespace {

constexpr int kStartTimeoutMs = 120000;
constexpr int kProcessEndTimeoutMs = 60000;
const std::string kEarlierOutputBytes = "an output of an earlier batch";

// A port on 127.0.0.1 that nothing listens on: the version check is refused at once.
int RefusedPort() {
  // Listening without a port number lets the system pick a free one. The probe closes when it goes
  // out of scope, so the port is unused again by the time the caller puts it into an address.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

// Keys come out in the map's sorted order, and values are written as they stand, without quoting
// or escaping.
std::string IniText(const std::map<std::string, std::string>& values) {
  std::string text = "[Config]\n";
  for (const auto& [key, value] : values) text += key + "=" + value + "\n";
  return text;
}

}  // namespace

FaultTest::FaultTest() {
  // The folders come first because WriteFile opens a stream, which does not create missing
  // parents.
  std::filesystem::create_directories(folder_.path() / "src");
  std::filesystem::create_directories(folder_.path() / "out");
  // The trailing slash is part of the value: Output() appends the base name directly, so "clip"
  // becomes "<folder>/out/clip.mp4".
  destination_ = (folder_.path() / "out").string() + "/";
  earlierOutput_ = destination_ + "earlier.mp4";
  WriteFile(earlierOutput_, kEarlierOutputBytes);
  settings_ = {{"Top", "1200"},
               {"left", "1200"},
               {"Destination", destination_},
               {"optOverwrite", "0"},
               {"optShowVuzuDevod", "0"},
               {"Language", "English"},
               {"SiteBaseUrl", "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/"}};
}

FaultTest::~FaultTest() {
  // Members are destroyed in reverse order of declaration, which would take answerer_ away before
  // program_. Resetting here keeps the answerer alive while the program closes, and removes the
  // settings file only after that.
  program_.reset();
  std::error_code ignored;
  std::filesystem::remove(SettingsFile(), ignored);
}

void FaultTest::StartProgram() {
  const std::string programFolder = PrepareProgramFolder();
  // This must follow PrepareProgramFolder, which copies the delivered language file to the same
  // path and would overwrite the test's own bytes.
  if (languageFile_) WriteFile(std::filesystem::path(programFolder) / "Languages", *languageFile_);
  std::filesystem::create_directories(SettingsFile().parent_path());
  WriteFile(SettingsFile(), rawSettings_ ? *rawSettings_ : IniText(settings_));

  program_ = std::make_unique<QtProgram>();
  program_->Start();
  // Two outcomes count as an ended check: the frame is hidden, or it stays and offers the new
  // version. A timeout returns from this method only, so the calling test goes on unless it looks
  // for the fatal failure.
  ASSERT_TRUE(WaitFor([this] { return !p().form.frameCheckVersion.visible || p().form.cmdGetNewVersion.visible; },
                      kStartTimeoutMs))
      << "the version check did not end";
  window().Sync();
}

std::string FaultTest::Text(const std::string& key) { return GetText(p().shared, key); }

void FaultTest::MakeSource(const std::string& name, double seconds) {
  ASSERT_TRUE(MakeClip(Source(name), seconds, "320x240")) << name;
}

void FaultTest::Queue(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) p().form.lstSource.Append(path);
  window().Sync();
}

void FaultTest::Click(const std::string& control) {
  // A hidden or disabled widget ends the method before the click, so a test cannot pass by
  // clicking something the user could not reach.
  window().Sync();
  QWidget* widget = window().Widget(control);
  ASSERT_NE(widget, nullptr) << control;
  ASSERT_TRUE(widget->isVisible()) << control;
  ASSERT_TRUE(widget->isEnabled()) << control;
  QTest::mouseClick(widget, Qt::LeftButton);
}

void FaultTest::ClickInCancelDialog(const std::string& control) {
  ASSERT_NE(window().cancelDialog(), nullptr);
  QWidget* widget = window().cancelDialog()->Widget(control);
  ASSERT_NE(widget, nullptr) << control;
  QTest::mouseClick(widget, Qt::LeftButton);
}

bool FaultTest::WaitForBatchEnd(int timeoutMs) {
  // Both conditions are needed: an empty phase says no batch runs, and the visible button says the
  // window has returned to its idle controls.
  return WaitFor([this] { return p().shared.JobPhase.empty() && p().form.cmdConvert.visible; }, timeoutMs);
}

bool FaultTest::WaitForEncodingOf(int row, const std::string& baseName) {
  return WaitFor(
      [&] {
        // Phase and row alone do not show that the encoder has written anything. The file does:
        // for "clip" it is "clip.mp4.part" in the destination.
        return p().shared.JobPhase == kPhaseConversion && p().shared.JobIndex == row &&
               std::filesystem::exists(Output(baseName) + ".part");
      },
      120000);
}

void FaultTest::ExpectUsableAndClean(bool destinationKept) {
  // Message boxes still on their way are answered first.
  HandleEventsFor(300);
  window().Sync();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(window().isEnabled());
  EXPECT_EQ(window().cancelDialog(), nullptr);
  EXPECT_TRUE(p().shared.JobPhase.empty());
  for (const char* control : {"cmdConvert", "cmdSourceFile", "cmdDestination", "lstSource", "txtDestination"}) {
    QWidget* widget = window().Widget(control);
    ASSERT_NE(widget, nullptr) << control;
    EXPECT_TRUE(widget->isEnabled()) << control;
  }
  EXPECT_TRUE(window().Widget("cmdConvert")->isVisible());

  // A killed process may take a moment to be reaped.
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); }, kProcessEndTimeoutMs)) << "an encoder still runs";
  // This follows the wait for the encoders, whose command lines may name files in the test folder
  // while they are still alive.
  EXPECT_TRUE(ProcessesMentioning(folder_.path().string()).empty()) << "a process still uses the test folder";
  // Comparing with an empty list, not just testing for emptiness, makes a failure print the
  // leftover paths.
  EXPECT_EQ(TemporaryOutputsBelow(folder_.path()), std::vector<std::string>{});
  if (destinationKept) {
    EXPECT_EQ(ReadFileText(earlierOutput_), kEarlierOutputBytes);
  }
}

void FaultTest::Describe(const std::string& fault) {
  std::cout << "[fault] " << fault << "\n  status: \"" << p().form.lblStatus.caption << "\"\n";
  for (const std::string& text : answerer_.texts) std::cout << "  message: \"" << text << "\"\n";
  // The flush gets the text out even if the test process dies in a later step.
  std::cout << std::flush;
}

}  // namespace vantreo::test
