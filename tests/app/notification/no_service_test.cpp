// A batch that ends unseen on a session bus where no notification service
// runs: the program's call finds nobody, and the batch ends as ever.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "private_bus.h"
#include "program_fixture.h"
#include "support/qt_event_loop.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

class NoNotificationService : public ProgramTest {
 protected:
  void SetUp() override { ASSERT_FALSE(TheBus().address().empty()) << TheBus().error(); }
};

TEST_F(NoNotificationService, TheBatchEndsAsEverAndNothingWaits) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(MakeSource("b.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv"), Source("b.mkv")}));

  // The program reaches the private bus, and nobody there owns the name.
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
  ASSERT_NE(bus.interface(), nullptr);
  EXPECT_FALSE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value());

  // The user works in another window.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return other.isActiveWindow() && !window().isActiveWindow(); }));

  // The largest pause of the event loop from the click on.
  QElapsedTimer clock;
  clock.start();
  qint64 last = -1, largest = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, &other, [&] {
    if (last >= 0) largest = std::max(largest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  probe.start(20);

  window().Run(&MainWindowController::Convert);
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  ASSERT_TRUE(WaitForBatchEnd());
  // A second batch starts and ends as well.
  window().Run(&MainWindowController::Convert);
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  ASSERT_TRUE(WaitForBatchEnd());
  EXPECT_LT(largest, 10000) << "the event loop stood still";
  EXPECT_TRUE(answerer_.texts.empty());
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(StreamSummary(Output("b")), kValidOutput);
  ExpectUsableAndClean({"a.mp4", "b.mp4"});
}

}  // namespace
}  // namespace vantreo::test
