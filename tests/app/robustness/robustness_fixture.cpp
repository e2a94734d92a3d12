/*
 * Checks after a test that the window is idle again and that no encoder or stray file is left. The
 * constructor keeps the earlier output's bytes before the test body runs, and the closing check
 * compares the file with them. That check lets events settle, looks at the window, waits for the
 * encoders to go and only then lists files.
 */
#include "robustness_fixture.h"

#include <QApplication>

#include <unistd.h>

#include <algorithm>

#include "app_support.h"
#include "core/files/file_text.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"

namespace vantreo::test {

RobustnessTest::RobustnessTest() : earlierBytes_(ReadFileText(Destination() + kEarlierOutputName)) {}

std::vector<int> RobustnessTest::EncoderChildren() {
  std::vector<int> pids;
  for (const ProcessState& process : ChildrenNamed(getpid(), "ffmpeg")) pids.push_back(process.pid);
  return pids;
}

void RobustnessTest::ExpectUsableAndClean(const std::vector<std::string>& outputs, bool destinationKept) {
  // Message boxes still on their way are answered first.
  HandleEventsFor(300);
  window().Sync();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(window().isEnabled());
  EXPECT_EQ(window().cancelDialog(), nullptr);
  EXPECT_EQ(session().batch.Phase(), BatchPhase::Idle);
  for (const char* control : {"cmdConvert", "cmdSourceFile", "cmdDestination", "lstSource", "txtDestination"}) {
    QWidget* widget = window().Widget(control);
    // A missing widget leaves this function at once, so the process and file checks below do not
    // run.
    ASSERT_NE(widget, nullptr) << control;
    EXPECT_TRUE(widget->isEnabled()) << control;
  }
  EXPECT_TRUE(window().Widget("cmdConvert")->isVisible());

  // A killed process may take a moment to be reaped.
  EXPECT_TRUE(WaitFor([] { return EncoderChildren().empty(); })) << "an encoder still runs";
  EXPECT_TRUE(ProcessesMentioningText(folder_.path().string()).empty()) << "a process still uses the test folder";
  EXPECT_EQ(TemporaryOutputsBelow(folder_.path()), std::vector<std::string>{});
  if (destinationKept) {
    std::vector<std::string> expected = outputs;
    expected.push_back(kEarlierOutputName);
    // The comparison depends on order; sorting here lets callers pass the outputs in any order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(Destination()), expected) << "the destination holds other files";
    EXPECT_EQ(ReadFileText(Destination() + kEarlierOutputName), earlierBytes_);
  }
}

}  // namespace vantreo::test
