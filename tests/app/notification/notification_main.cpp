// Entry point of the notification tests: a session bus of the test's own is
// started and named in the environment before the application exists, so
// that the program under test reaches that bus and no other.

#include <QApplication>
#include <gtest/gtest.h>

#include "private_bus.h"

namespace vantreo::test {
namespace {

const PrivateBus* theBus = nullptr;

}  // namespace

const PrivateBus& TheBus() { return *theBus; }

}  // namespace vantreo::test

int main(int argc, char** argv) {
  const vantreo::test::PrivateBus bus;
  vantreo::test::theBus = &bus;
  // Without the private bus the tests fail; they never reach the user's own.
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().empty() ? "unix:path=/nonexistent/vantreo-test-bus"
                                                             : bus.address().c_str());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
