// The notification at the end of a batch, through the real program and the
// real encoder, received by a notification service of the test's own on a
// private session bus: one notification for a batch that ends while the user
// works in another window, in the interface language; none while the window
// is active; and a service that never answers holds nothing up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/batch/batch_messages.h"
#include "notification_service.h"
#include "private_bus.h"
#include "program_fixture.h"
#include "support/qt_event_loop.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

// The largest pause of the event loop while the probe lives: the longest
// interval between two ticks of a 20 ms timer.
class PauseProbe {
 public:
  PauseProbe() {
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] {
      const qint64 now = clock_.elapsed();
      if (last_ >= 0) largest_ = std::max(largest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start(20);
  }
  qint64 LargestMs() const { return largest_; }

 private:
  QObject context_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 largest_ = 0;
};

// A batch that ends while the window is the active window, or while another
// window of the desktop is: three files, the second of which fails.
class NotificationTest : public ProgramTest {
 protected:
  void SetUp() override { ASSERT_FALSE(TheBus().address().empty()) << TheBus().error(); }

  void StartService(bool answers = true) {
    service_ = std::make_unique<NotificationService>(TheBus().address(), answers);
    ASSERT_EQ(service_->error(), "");
  }

  // The user works in another window.
  void ActivateAnotherWindow() {
    other_ = std::make_unique<QWidget>();
    other_->setWindowTitle(QStringLiteral("another program"));
    other_->resize(200, 100);
    other_->show();
    other_->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return other_->isActiveWindow() && !window().isActiveWindow(); }));
  }
  void ActivateTheWindow() {
    window().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return window().isActiveWindow(); }));
  }

  // Runs a.mkv, b.mkv (whose source goes once its information run has passed)
  // and c.mkv to the finished look.
  void RunBatchWithOneFailure(bool windowActive) {
    ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 6.0));
    ASSERT_NO_FATAL_FAILURE(MakeSource("b.mkv", 1.0));
    ASSERT_NO_FATAL_FAILURE(MakeSource("c.mkv", 1.0));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv"), Source("b.mkv"), Source("c.mkv")}));
    if (windowActive) {
      ASSERT_NO_FATAL_FAILURE(ActivateTheWindow());
    } else {
      ASSERT_NO_FATAL_FAILURE(ActivateAnotherWindow());
    }
    PauseProbe probe;
    // Clicked through its own event, as a click in the window arrives.
    window().Run(&MainWindowController::Convert);
    ASSERT_TRUE(WaitFor([&] { return EncodingRow() == 0u; }));
    std::filesystem::remove(Source("b.mkv"));
    ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
    ASSERT_TRUE(WaitForMessages(1));
    ASSERT_TRUE(AllNotificationsDelivered()) << "the service never answered";
    EXPECT_LT(probe.LargestMs(), 10000) << "the event loop stood still";
    // b is read again as its encoding would begin, and is no file any more.
    EXPECT_EQ(answerer_.texts, std::vector<std::string>{Source("b.mkv") + ":\n" + Text("error_sourceMissing") + LogLine()});
    EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
    EXPECT_EQ(StreamSummary(Output("c")), kValidOutput);
  }

  std::unique_ptr<NotificationService> service_;
  std::unique_ptr<QWidget> other_;
};

struct LanguageCase {
  const char* language;
  const char* body;
};

class UnseenBatch : public NotificationTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(UnseenBatch, IsNotifiedOnceInTheInterfaceLanguage) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  settings_["Language"] = GetParam().language;
  ASSERT_NO_FATAL_FAILURE(RunBatchWithOneFailure(false));
  ASSERT_EQ(service_->calls.size(), 1u) << "one notification per batch";
  const NotificationService::Call& call = service_->calls.front();
  EXPECT_EQ(call.summary.toStdString(), Text(kKeyFinished));
  EXPECT_EQ(call.body.toStdString(), GetParam().body);
  EXPECT_EQ(call.appName.toStdString(), "Vantreo");
  EXPECT_EQ(call.replacesId, 0u) << "a notification of its own";
  EXPECT_GE(service_->capabilityQueries, 1);
  ExpectUsableAndClean({"a.mp4", "c.mp4"});
}

INSTANTIATE_TEST_SUITE_P(
    Languages, UnseenBatch,
    ::testing::Values(LanguageCase{"English", "Files converted: 2\nFiles that failed: 1"},
                      LanguageCase{"Fran\xc3\xa7" "ais", "Fichiers convertis : 2\nFichiers en \xc3\xa9" "chec : 1"}),
    [](const auto& info) { return std::string(info.index == 0 ? "English" : "French"); });

TEST_F(NotificationTest, NoneWhileTheWindowIsActive) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  ASSERT_NO_FATAL_FAILURE(RunBatchWithOneFailure(true));
  EXPECT_TRUE(service_->calls.empty()) << "the user saw the batch end";
  EXPECT_GE(service_->capabilityQueries, 1);
  ExpectUsableAndClean({"a.mp4", "c.mp4"});
}

TEST_F(NotificationTest, EachUnseenBatchIsNotified) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv")}));
  ASSERT_NO_FATAL_FAILURE(ActivateAnotherWindow());
  // The second batch replaces the first one's output without a question.
  for (int batch = 1; batch <= 2; ++batch) {
    SCOPED_TRACE(batch);
    window().Run(&MainWindowController::Convert);
    ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
    ASSERT_TRUE(WaitForBatchEnd());
    ASSERT_TRUE(AllNotificationsDelivered());
    ASSERT_EQ(service_->calls.size(), static_cast<std::size_t>(batch));
    EXPECT_EQ(service_->calls.back().body.toStdString(), "Files converted: 1\nFiles that failed: 0");
  }
  ExpectUsableAndClean({"a.mp4"});
}

TEST_F(NotificationTest, AServiceThatNeverAnswersHoldsNothingUp) {
  ASSERT_NO_FATAL_FAILURE(StartService(false));
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv")}));
  ASSERT_NO_FATAL_FAILURE(ActivateAnotherWindow());
  PauseProbe probe;
  window().Run(&MainWindowController::Convert);
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitFor([&] { return service_->calls.size() == 1; }));
  // The window goes on as ever while the call waits for its answer.
  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  ASSERT_TRUE(WaitForBatchEnd());
  EXPECT_LT(probe.LargestMs(), 10000) << "the event loop stood still";
  ASSERT_TRUE(WaitFor([&] { return service_->calls.size() == 2; }));
  ExpectUsableAndClean({"a.mp4"});
}

}  // namespace
}  // namespace vantreo::test
