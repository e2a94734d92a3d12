// "Convert several files at once" through the whole program and the real
// encoder: the box ticked on the Options page runs encoders side by side and
// the display follows the whole batch; the overwrite questions all come
// before any encoder starts; Cancel stops every encoder and removes every
// temporary output; a failed file is listed as ever; unticked, one encoder
// at a time.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QEvent>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "core/batch/batch.h"
#include "core/batch/machine.h"
#include "core/files/file_text.h"
#include "platform/processes/machine_probe.h"
#include "support/qt_event_loop.h"
#include "test_home.h"
#include "ui/options/options_state.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

// The encoders this test program runs now: processes named ffmpeg whose
// parent it is. Read with plain reads, since a process may end between the
// open and the read of its file.
std::size_t RunningEncoders() {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const int fd = open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buffer[1024];
    const ssize_t length = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (length <= 0) continue;
    const std::string stat(buffer, static_cast<std::size_t>(length));
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const auto nameStart = stat.find('('), nameEnd = stat.rfind(')');
    if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd + 4 > stat.size()) continue;
    const int parent = std::atoi(stat.c_str() + nameEnd + 4);
    if (parent == getpid() && stat.substr(nameStart + 1, nameEnd - nameStart - 1) == "ffmpeg") ++count;
  }
  return count;
}

// Calls a function whenever a message box is shown, before anyone can answer it.
class MessageBoxWatch : public QObject {
 public:
  explicit MessageBoxWatch(std::function<void(QMessageBox&)> shown) : shown_(std::move(shown)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~MessageBoxWatch() override { QApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched)) shown_(*box);
    return false;
  }

 private:
  std::function<void(QMessageBox&)> shown_;
};

class SeveralAtOnce : public ProgramTest {
 protected:
  // The encoders side by side that the ticked box asks for with this many files.
  static std::size_t SideBySide(std::size_t files) {
    return std::min(files,
                    EncodersForMachine(UsableCores(), AvailableMemory(), DefaultOutputProfile().encoderMemory));
  }

  void SelectPage(int index) {
    auto* bar = window().findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    ASSERT_TRUE(WaitFor([&] { return state().page == index; }));
  }

  // Ticks or clears the real check box on the Options page, as the user does;
  // the choice is saved at once.
  void SetBox(bool ticked) {
    ASSERT_NO_FATAL_FAILURE(SelectPage(kOptionsPage));
    if (Checked(state().options, WindowOption::Parallel) != ticked) {
      window().RenderChanges();
      auto* box = qobject_cast<QCheckBox*>(window().Widget("chkParallel"));
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(box->isVisible() && box->isEnabled());
      // On the box itself: the control is wider than its box and text.
      QStyleOptionButton option;
      option.initFrom(box);
      const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
      EXPECT_NE(ReadSettingsFile().indexOf(ticked ? "optParallel=1" : "optParallel=0"), -1)
          << "the option was not saved: " << ReadSettingsFile().toStdString();
    }
    EXPECT_EQ(Checked(state().options, WindowOption::Parallel), ticked);
    ASSERT_NO_FATAL_FAILURE(SelectPage(kConvertPage));
  }

  // Makes the clips, starts the program, sets the box and queues the clips.
  void StartWith(const std::vector<std::pair<std::string, double>>& clips, bool ticked) {
    std::vector<std::string> queue;
    for (const auto& [name, seconds] : clips) {
      ASSERT_NO_FATAL_FAILURE(MakeSource(name, seconds));
      queue.push_back(Source(name));
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SetBox(ticked));
    ASSERT_NO_FATAL_FAILURE(Queue(queue));
  }

  std::size_t FinishedJobs() {
    const std::vector<Job>& jobs = controller().batch().Jobs();
    return static_cast<std::size_t>(
        std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome != JobOutcome::Pending; }));
  }

  std::string Converting(std::size_t number, std::size_t count) {
    return Text("cmdConvert_ing") + "(" + std::to_string(number) + "/" + std::to_string(count) + ")";
  }

  // Waits for the batch to end while watching it at every turn of the event
  // loop: the most encoders at once, and check() at every turn.
  bool WatchBatch(const std::function<void()>& check = {}) {
    return WaitFor([&] {
      mostEncoders_ = std::max(mostEncoders_, RunningEncoders());
      if (check) check();
      return controller().batch().Phase() == BatchPhase::Idle && !state().run.converting;
    });
  }

  std::size_t mostEncoders_ = 0;
};

TEST_F(SeveralAtOnce, TickedTheEncodersRunSideBySideAndTheDisplayFollowsTheWholeBatch) {
  if (SideBySide(4) < 2) GTEST_SKIP() << "this machine runs one encoder at a time";
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 8}, {"b.mkv", 12}, {"c.mkv", 10}, {"d.mkv", 9}}, true));
  Click("cmdConvert");
  ASSERT_TRUE(WaitFor([&] { return controller().batch().Phase() == BatchPhase::Conversion; }));

  const std::vector<Job>& jobs = controller().batch().Jobs();
  double total = 0;
  const double lengths[] = {8, 12, 10, 9};
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    ASSERT_TRUE(jobs[i].media.has_value());
    EXPECT_NEAR(jobs[i].media->durationSeconds, lengths[i], 1.0) << jobs[i].source;
    total += jobs[i].media->durationSeconds;
  }
  std::vector<std::string> counters;
  std::vector<std::string> wrong;  // what the display showed wrongly, first seen first
  const auto expect = [&](bool holds, const std::string& what) {
    if (!holds && wrong.size() < 5) wrong.push_back(what);
  };
  double lastValue = 0;
  ASSERT_TRUE(WatchBatch([&] {
    if (controller().batch().Phase() != BatchPhase::Conversion) return;
    const ProgressLooks& bar = state().progress;
    const std::string& status = state().run.status;
    expect(static_cast<float>(bar.barMax) == static_cast<float>(total),
           "the bar spans " + std::to_string(bar.barMax) + " seconds, not the sum " + std::to_string(total));
    expect(bar.barValue >= lastValue, "the bar went back to " + std::to_string(bar.barValue));
    expect(bar.barValue <= bar.barMax, "the bar passed its end: " + std::to_string(bar.barValue));
    lastValue = bar.barValue;
    // The counter counts the files that have ended.
    expect(status == Converting(FinishedJobs(), 4),
           "\"" + status + "\" with " + std::to_string(FinishedJobs()) + " files ended");
    if (counters.empty() || counters.back() != status) counters.push_back(status);
  }));
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(mostEncoders_, SideBySide(4)) << "encoders of the program at once";
  ASSERT_FALSE(counters.empty());
  EXPECT_EQ(counters.front(), Converting(0, 4));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(state().progress.percent, "100%");
  EXPECT_TRUE(answerer_.texts.empty());
  for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(StreamSummary(Output(name)), kValidOutput) << name;
  ExpectUsableAndClean({"a.mp4", "b.mp4", "c.mp4", "d.mp4"});
}

TEST_F(SeveralAtOnce, TheOverwriteQuestionsAllComeBeforeAnyEncoderStarts) {
  settings_["optOverwrite"] = "1";
  WriteFile(Output("b"), "an earlier b");
  WriteFile(Output("d"), "an earlier d");
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 4}, {"b.mkv", 4}, {"c.mkv", 4}, {"d.mkv", 4}}, true));

  struct Question {
    std::string text;
    std::size_t encoders;
    std::vector<std::string> temporaryOutputs;
    BatchPhase phase;
  };
  std::vector<Question> questions;
  MessageBoxWatch watch([&](QMessageBox& box) {
    questions.push_back({box.text().toStdString(), RunningEncoders(), TemporaryOutputsBelow(folder_.path()),
                         controller().batch().Phase()});
  });
  answerer_.answers = {"cmdReplace", "cmdReplace"};
  Click("cmdConvert");
  ASSERT_TRUE(WatchBatch());

  ASSERT_EQ(questions.size(), 2u);
  const std::string ask = Text("cmdConvert_overwrite");
  EXPECT_EQ(questions[0].text, Output("b") + ":\n" + ask);
  EXPECT_EQ(questions[1].text, Output("d") + ":\n" + ask);
  for (const Question& question : questions) {
    SCOPED_TRACE(question.text);
    EXPECT_EQ(question.encoders, 0u) << "an encoder ran while the question was open";
    EXPECT_EQ(question.temporaryOutputs, std::vector<std::string>{});
    EXPECT_EQ(question.phase, BatchPhase::AwaitingAnswer);
  }
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(StreamSummary(Output(name)), kValidOutput) << name;
  if (SideBySide(4) >= 2) {
    EXPECT_GE(mostEncoders_, 2u);
  }
  ExpectUsableAndClean({"a.mp4", "b.mp4", "c.mp4", "d.mp4"});
}

TEST_F(SeveralAtOnce, CancelStopsEveryEncoderAndRemovesEveryTemporaryOutput) {
  WriteFile(Output("c"), "an earlier c");
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 60}, {"b.mkv", 60}, {"c.mkv", 60}, {"d.mkv", 60}}, true));
  Click("cmdConvert");
  const std::size_t sideBySide = SideBySide(4);
  // Every encoder at work, each on its temporary output.
  ASSERT_TRUE(WaitFor([&] {
    std::size_t writing = 0;
    for (const char* name : {"a", "b", "c", "d"}) writing += TemporaryOutputExists(Output(name)) ? 1 : 0;
    return RunningEncoders() == sideBySide && writing == sideBySide;
  }));

  Click("cmdCancel");
  ASSERT_NE(window().cancelDialog(), nullptr);
  ClickInCancelDialog("cmdYes");
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  // A temporary output goes once its encoder has ended, never before.
  EXPECT_TRUE(WaitFor([&] { return TemporaryOutputsBelow(folder_.path()).empty(); })) << "a temporary output is left";
  EXPECT_TRUE(WaitFor([] { return RunningEncoders() == 0; })) << "an encoder still runs";
  // Nothing of the stopped runs arrives later.
  HandleEventsFor(500);
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  EXPECT_TRUE(answerer_.texts.empty());
  EXPECT_EQ(ReadFileText(Output("c")), "an earlier c");
  ExpectUsableAndClean({"c.mp4"});
}

TEST_F(SeveralAtOnce, AFailedFileIsListedAndTheOthersConvert) {
  // The question about d comes once b's information run has passed: b's
  // source goes then, before any encoder starts. b is read again as its
  // encoding would begin, and fails as a file that cannot be read.
  settings_["optOverwrite"] = "1";
  WriteFile(Output("d"), "an earlier d");
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 3}, {"b.mkv", 3}, {"c.mkv", 3}, {"d.mkv", 3}}, true));
  bool removed = false;
  MessageBoxWatch watch([&](QMessageBox& box) {
    if (box.text().toStdString() == Output("d") + ":\n" + Text("cmdConvert_overwrite"))
      removed = std::filesystem::remove(Source("b.mkv"));
  });
  answerer_.answers = {"cmdReplace"};
  Click("cmdConvert");
  ASSERT_TRUE(WatchBatch());
  ASSERT_TRUE(removed);
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(answerer_.texts[1], Source("b.mkv") + ":\n" + Text("error_sourceMissing") + LogLine());
  for (const char* name : {"a", "c", "d"}) EXPECT_EQ(StreamSummary(Output(name)), kValidOutput) << name;
  EXPECT_FALSE(std::filesystem::exists(Output("b")));
  ExpectUsableAndClean({"a.mp4", "c.mp4", "d.mp4"});
}

TEST_F(SeveralAtOnce, UntickedOneEncoderAtATime) {
  // Ticked in an earlier run, cleared now.
  settings_["optParallel"] = "1";
  ASSERT_NO_FATAL_FAILURE(StartWith({{"a.mkv", 6}, {"b.mkv", 6}, {"c.mkv", 6}}, false));
  Click("cmdConvert");
  std::vector<std::string> counters;
  std::vector<std::string> wrong;
  ASSERT_TRUE(WatchBatch([&] {
    const std::optional<std::size_t> row = EncodingRow();
    if (!row) return;
    // The bar is the whole batch's, one file at a time as well.
    double seconds = 0;
    for (const Job& job : controller().batch().Jobs())
      if (job.media) seconds += job.media->durationSeconds;
    if (static_cast<float>(state().progress.barMax) != static_cast<float>(seconds) && wrong.size() < 5)
      wrong.push_back("the bar spans " + std::to_string(state().progress.barMax) + " seconds during " +
                      controller().batch().Jobs()[*row].source);
    if (counters.empty() || counters.back() != state().run.status) counters.push_back(state().run.status);
  }));
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(mostEncoders_, 1u);
  // The counter counts the files done.
  EXPECT_EQ(counters, (std::vector<std::string>{Converting(0, 3), Converting(1, 3), Converting(2, 3)}));
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(StreamSummary(Output(name)), kValidOutput) << name;
  ExpectUsableAndClean({"a.mp4", "b.mp4", "c.mp4"});
}

}  // namespace
}  // namespace vantreo::test
