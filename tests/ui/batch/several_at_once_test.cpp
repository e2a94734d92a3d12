// Several files at once: the option, the encoders side by side, the display
// of the whole batch, and the notification when a batch ends unseen.

#include <sched.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "batch_window.h"
#include "core/batch/machine.h"

namespace vantreo::test {
namespace {

// A progress line of the encoder at the given time.
std::string ProgressLine(const std::string& time) {
  return "frame=  250 fps= 31 q=28.0 size=     900kB time=" + time + " bitrate= 737.3kbits/s speed=1.2x    \r";
}

class SeveralAtOnce : public BatchWindow {
 protected:
  // Three five-second files through their information runs, with the option ticked.
  void StartThree() {
    controller.SetOption(WindowOption::Parallel, 1);
    Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
    controller.Convert();
    CompleteInfoRuns(3);
  }
  // The encoding commands under way, by their index among the commands.
  std::vector<std::size_t> Encoding() const {
    std::vector<std::size_t> running;
    for (std::size_t i = 0; i < runners.commands.size(); ++i)
      if (runners.runnerOf[i] && runners.commands[i].arguments.front() == "-y" && !completed.count(i))
        running.push_back(i);
    return running;
  }
  void Finish(std::size_t command) {
    completed.insert(command);
    // The encoder's last progress line gives the time of the file it wrote.
    runners.Output(command, ProgressLine("00:00:05.00"));
    WriteFile(runners.commands[command].arguments.back(), EncodedFile());
    runners.Complete(command, "", 0);
  }
  std::set<std::size_t> completed;
  std::string Converting(int finished, int count) const {
    return Text("cmdConvert_ing") + "(" + std::to_string(finished) + "/" + std::to_string(count) + ")";
  }
};

TEST_F(SeveralAtOnce, TheOptionAsksForAsManyEncodersAsSuitTheMachine) {
  Queue({Source("a.avi")});
  for (const bool several : {false, true}) {
    controller.SetOption(WindowOption::Parallel, several);
    controller.Convert();
    EXPECT_EQ(controller.batch().Request().encodersAtOnce, several ? EncodersAtOnce() : 1u);
    controller.RequestCancel();
    controller.ConfirmCancel();
  }
}

TEST(Encoders, OnePerCoreAsFarAsTheMemoryHoldsThem) {
  constexpr std::uint64_t kGigabyte = 1024 * 1024 * 1024;
  struct Case {
    unsigned cores;
    std::uint64_t available, perEncoder;
    std::size_t encoders;
  } const cases[] = {
      {8, 16 * kGigabyte, kGigabyte / 2, 8},  // memory to spare
      {8, 5 * kGigabyte, 2 * kGigabyte, 2},   // memory for two
      {8, kGigabyte, 2 * kGigabyte, 1},       // not even for one: one all the same
      {2, 0, 2 * kGigabyte, 2},               // memory unknown
      {2, 16 * kGigabyte, 0, 2},              // the encoder's need unknown
      {1, 16 * kGigabyte, kGigabyte, 1},
      {0, 16 * kGigabyte, kGigabyte, 1},      // cores unknown
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodersForMachine(c.cores, c.available, c.perEncoder), c.encoders)
        << c.cores << " cores, " << c.available << " bytes, " << c.perEncoder << " each";
  // Every profile says what its encoder takes; the larger the output, the more.
  std::uint64_t previous = 0;
  for (const OutputProfile& profile : OutputProfiles()) {
    EXPECT_GT(profile.encoderMemory, previous) << profile.name;
    previous = profile.encoderMemory;
  }
}

TEST_F(SeveralAtOnce, TheDisplayFollowsTheWholeBatch) {
  StartThree();
  const std::vector<std::size_t> running = Encoding();
  ASSERT_EQ(running.size(), std::min<std::size_t>(3, EncodersAtOnce()));
  const MainWindowState& s = state();
  EXPECT_EQ(s.progress.barMax, 15) << "the sum of the durations";
  EXPECT_EQ(s.run.status, Converting(0, 3));

  Tick(2);
  runners.Output(running.front(), ProgressLine("00:00:02.50"));
  EXPECT_DOUBLE_EQ(s.progress.barValue, 2.5);
  EXPECT_EQ(s.progress.percent, "16.7%");
  EXPECT_EQ(WindowTitle(s), Text("frmCaption") + " - 16.7%");

  Finish(running.front());
  EXPECT_EQ(s.run.status, Converting(1, 3)) << "the counter counts finished files";
  EXPECT_DOUBLE_EQ(s.progress.barValue, 5.0);
  EXPECT_EQ(s.progress.percent, "33.3%");
  Tick(1);
  EXPECT_EQ(s.progress.elapsed, "00:00:03") << "the elapsed time is the whole batch's, not restarted per file";

  while (!Encoding().empty()) Finish(Encoding().front());
  EXPECT_EQ(s.run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(s.progress.percent, "100%");
  EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4"}));
}

// One file at a time, the display measures the whole batch all the same.
TEST_F(SeveralAtOnce, UntickedOneFileAtATimeShowsTheWholeBatchToo) {
  controller.SetOption(WindowOption::Parallel, 0);
  Queue({Source("a.avi"), Source("b.avi")});
  controller.Convert();
  CompleteInfoRuns(2);
  EXPECT_EQ(Encoding().size(), 1u);
  EXPECT_EQ(state().progress.barMax, 10);
  EXPECT_EQ(state().run.status, Converting(0, 2));
  Finish(Encoding().front());
  EXPECT_EQ(state().progress.barValue, 5);
  EXPECT_EQ(state().progress.percent, "50%");
  EXPECT_EQ(state().run.status, Converting(1, 2));
}

TEST_F(SeveralAtOnce, CancelStopsEveryEncoder) {
  StartThree();
  controller.RequestCancel();
  controller.ConfirmCancel();
  EXPECT_TRUE(Encoding().empty());
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  EXPECT_TRUE(DestinationFiles().empty()) << "no temporary file is left";
}

// The running batch locks the options, this one among them.
TEST_F(SeveralAtOnce, TheOptionIsDisabledWhileABatchRuns) {
  StartThree();
  EXPECT_TRUE(state().run.converting);
  controller.RequestCancel();
  controller.ConfirmCancel();
  EXPECT_FALSE(state().run.converting);
  EXPECT_TRUE(Checked(state().options, WindowOption::Parallel)) << "the option itself stays ticked";
}

// Someone who works in another window learns when the batch is done.
TEST_F(BatchWindow, ABatchThatEndsUnseenIsNotified) {
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active);
    desktop.windowActive = active;
    desktop.notifications.clear();
    ClearQueue();
    Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
    controller.Convert();
    CompleteInfoRuns(3);
    CompleteEncoding();
    Complete("Conversion failed!", 1);
    CompleteEncoding();
    if (active) {
      EXPECT_TRUE(desktop.notifications.empty());
    } else {
      ASSERT_EQ(desktop.notifications.size(), 1u);
      EXPECT_EQ(desktop.notifications[0].first, Text("cmdConvert_ed"));
      EXPECT_EQ(desktop.notifications[0].second, "Files converted: 2\nFiles that failed: 1");
    }
  }
}

TEST_F(BatchWindow, TheNotificationSpeaksTheInterfaceLanguage) {
  PickLanguage("Fran\xc3\xa7" "ais");
  desktop.windowActive = false;
  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  CompleteEncoding();
  ASSERT_EQ(desktop.notifications.size(), 1u);
  EXPECT_EQ(desktop.notifications[0].second, "Fichiers convertis : 1\nFichiers en \xc3\xa9" "chec : 0");
}

}  // namespace
}  // namespace vantreo::test
