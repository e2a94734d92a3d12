// The question about sources the encoder cannot read, asked once every
// information run has ended when it can read others: Yes converts the others
// and lists the unreadable ones among the failed files; a long list is
// shortened in the question as the failed list is.

#include <algorithm>
#include <string>
#include <vector>

#include "batch_window.h"

namespace vantreo::test {
namespace {

const std::string kUnreadable = InfoReport("text_renamed");

class UnreadableQuestion : public BatchWindow {
 protected:
  // Queues the sources named, the ones in bad unreadable, and ends every
  // information run with the report that fits.
  void RunInfos(const std::vector<std::string>& names, const std::vector<std::string>& bad) {
    std::vector<std::string> sources;
    for (const std::string& name : names) sources.push_back(Source(name));
    Queue(sources);
    controller.Convert();
    for (const std::string& name : names) {
      const bool unreadable = std::find(bad.begin(), bad.end(), name) != bad.end();
      CompleteInfoRuns(1, unreadable ? kUnreadable : GoodReport());
    }
  }
};

TEST_F(UnreadableQuestion, YesConvertsTheOthersAndListsTheUnreadableOnesAsFailedWithTheirReason) {
  desktop.answers = {MessageAnswer::Yes};
  RunInfos({"a.avi", "b.avi", "c.avi", "d.avi"}, {"b.avi", "d.avi"});
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text,
            "These files cannot be read:\n" + Source("b.avi") + "\n" + Source("d.avi") + "\n\nConvert the others?");
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(desktop.messages[0].details.empty());
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Conversion);
  // The two failed files count as done.
  EXPECT_EQ(state().run.status, Text("cmdConvert_ing") + "(2/4)");

  CompleteEncoding();
  CompleteEncoding();
  EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"a.mp4", "c.mp4"}));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  ASSERT_EQ(desktop.messages.size(), 2u);
  // The failed list, each with what the encoder said of it, then the line
  // naming the batch's log.
  const std::string said = " (/home/user/Videos/text_renamed.avi: Invalid data found when processing input)";
  const std::string failed = Source("b.avi") + ":\n" + Text("error_badsource") + said + "\n\n" + Source("d.avi") +
                             ":\n" + Text("error_badsource") + said;
  EXPECT_EQ(desktop.messages[1].text.substr(0, failed.size()), failed);
}

// With nothing else to convert there is nothing to ask: the batch stops
// naming the first, and says that it stopped at a file.
TEST_F(UnreadableQuestion, NoneReadableStopsAtTheFirstWithoutTheQuestion) {
  RunInfos({"a.avi", "b.avi"}, {"a.avi", "b.avi"});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{Source("a.avi") + ":\n" + Text("error_badsource")});
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
  EXPECT_EQ(state().run.statusTone, Tone::Failure);
}

TEST_F(UnreadableQuestion, ALongListIsShortenedInTheQuestionAndWholeInItsDetails) {
  for (const std::size_t count : {kFailuresListedInTheMessage, kFailuresListedInTheMessage + 1}) {
    SCOPED_TRACE(count);
    desktop.messages.clear();
    ClearQueue();
    std::vector<std::string> names = {"good.avi"};
    for (std::size_t i = 0; i < count; ++i) names.push_back("f" + std::to_string(i) + ".avi");
    RunInfos(names, std::vector<std::string>(names.begin() + 1, names.end()));

    ASSERT_EQ(desktop.messages.size(), 2u) << "the question, then the message naming the first";
    const FakeDesktop::Message& question = desktop.messages[0];
    std::string shown, whole;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string line = (i == 0 ? "" : "\n") + Source(names[i + 1]);
      whole += line;
      if (i < kFailuresListedInTheMessage) shown += line;
    }
    if (count > kFailuresListedInTheMessage) shown += "\n\xE2\x80\xA6";
    EXPECT_EQ(question.text, "These files cannot be read:\n" + shown + "\n\nConvert the others?");
    EXPECT_EQ(question.details, count > kFailuresListedInTheMessage ? whole : "");
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
  }
}

// The batch's step that asks ends before the window shows the question; a
// batch cancelled in between shows none.
TEST_F(UnreadableQuestion, OpensAfterTheBatchStep) {
  for (const bool cancelFirst : {false, true}) {
    SCOPED_TRACE(cancelFirst ? "cancelled before the question opens" : "answered Yes");
    desktop.messages.clear();
    desktop.answers = {MessageAnswer::Yes};
    ClearQueue();
    Queue({Source("a.avi"), Source("b.avi")});
    controller.Convert();
    ASSERT_TRUE(runners.CompleteOldestInfo(GoodReport(), 1));
    ASSERT_TRUE(runners.CompleteOldestInfo(kUnreadable, 1));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(controller.batch().Phase(), BatchPhase::AwaitingAnswer);
    if (cancelFirst) {
      controller.RequestCancel();
      controller.ConfirmCancel();
    }
    rig.alarms.RingDueAlarms();
    EXPECT_EQ(desktop.messages.size(), cancelFirst ? 0u : 1u);
    EXPECT_EQ(controller.batch().Phase(), cancelFirst ? BatchPhase::Idle : BatchPhase::Conversion);
    if (cancelFirst) {
      EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
    }
    controller.batch().Cancel();
  }
}

}  // namespace
}  // namespace vantreo::test
