// The window's program binary ended by SIGTERM while its start-up blocks:
// waiting for the timer registry's lock that another process holds, showing
// the registration message that follows, and pausing on the version check's
// outcome, both during the start-up and after it. Each ends at once, with the
// status the window gives for SIGTERM, and leaves no process behind.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/files/file_text.h"
#include "robustness_support.h"
#include "support/lock_holder.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

// A version site on 127.0.0.1 that answers every request with the program's
// own version, so that the program pauses on "latest version"; it notes when
// the program has closed the connection, which it does just before that pause.
class CurrentVersionSite {
 public:
  CurrentVersionSite() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) {
        QObject::connect(client, &QTcpSocket::disconnected, client, [this] { closedByProgram_ = true; });
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
          if (!client->readAll().contains("\r\n\r\n")) return;
          client->write("HTTP/1.0 200 OK\r\n\r\nCURRENT_VERSION=>0.74<=CURRENT_VERSION\r\n");
        });
      }
    });
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }
  bool closedByProgram() const { return closedByProgram_; }

 private:
  QTcpServer server_;
  bool closedByProgram_ = false;
};

// "http://127.0.0.1:PORT/" on a port that refuses connections: the check
// ends while the start-up is long over.
std::string RefusingSite() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/";
}

class StartupTermination : public ::testing::Test {
 protected:
  StartupTermination() : home_(folder_.path() / "home") {}

  // Starts the window with the given site address.
  void StartWindow(const std::string& siteBaseUrl) {
    auto environment = ProgramEnvironment(home_);
    WriteFile(home_ / "config" / "Vantreo" / "Vantreo.ini",
              "[Config]\nLanguage=English\nSiteBaseUrl=" + siteBaseUrl + "\n");
    environment.emplace_back("QT_QPA_PLATFORM", "offscreen");
    program_ = std::make_unique<ChildProgram>(
        ChildProgram::Options{{}, environment, folder_.path() / "console.txt", std::nullopt});
    ASSERT_GT(program_->pid(), 0);
  }

  // Sends SIGTERM and expects the program to end as the window does at it,
  // with no process of its own left.
  void ExpectEndsAtSigterm() {
    const std::vector<ProcessState> children = ChildrenOf(program_->pid());
    ASSERT_EQ(kill(program_->pid(), SIGTERM), 0);
    ASSERT_TRUE(WaitFor([this] { return program_->Ended(); })) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(program_->waitStatus()) && WEXITSTATUS(program_->waitStatus()) == 0)
        << "the program " << program_->Describe() << ":\n"
        << ReadFileText((folder_.path() / "console.txt").string());
    for (const ProcessState& child : children)
      EXPECT_TRUE(WaitFor([&child] { return LifeOf(child) == Life::Gone; })) << "process " << child.pid << " is left";
  }

  std::filesystem::path RegistryFolder() const { return home_ / "data" / "ticklet"; }

  TempFolder folder_;
  std::filesystem::path home_;
  std::unique_ptr<ChildProgram> program_;
};

TEST_F(StartupTermination, WhileWaitingForTheRegistryLock) {
  LockHolder holder(RegistryFolder() / "registry.lock");
  ASSERT_TRUE(holder.held());
  ASSERT_NO_FATAL_FAILURE(StartWindow(RefusingSite()));
  ASSERT_TRUE(WaitFor([&] { return ProcessHasOpen(program_->pid(), RegistryFolder() / "registry.lock"); }))
      << "the program never waited for the lock";
  ASSERT_NO_FATAL_FAILURE(ExpectEndsAtSigterm());
  EXPECT_TRUE(holder.held());
  EXPECT_FALSE(std::filesystem::exists(RegistryFolder() / "registry.ini"));
}

TEST_F(StartupTermination, WhileTheRegistrationMessageIsShown) {
  LockHolder holder(RegistryFolder() / "registry.lock");
  ASSERT_TRUE(holder.held());
  ASSERT_NO_FATAL_FAILURE(StartWindow(RefusingSite()));
  const std::filesystem::path lock = RegistryFolder() / "registry.lock";
  ASSERT_TRUE(WaitFor([&] { return ProcessHasOpen(program_->pid(), lock); }));
  // Gave up on the lock; the message waits for the user, who is not there.
  ASSERT_TRUE(WaitFor([&] { return !ProcessHasOpen(program_->pid(), lock) || program_->Ended(); }));
  ASSERT_FALSE(program_->Ended()) << program_->Describe();
  ASSERT_NO_FATAL_FAILURE(ExpectEndsAtSigterm());
}

// A site address that cannot be read ends the check at once, so its outcome
// is shown, with its pause, inside the start-up.
TEST_F(StartupTermination, DuringTheVersionPauseOfTheStartUp) {
  ASSERT_NO_FATAL_FAILURE(StartWindow("http://[::1/"));
  // Registered: the start-up is past the lock and heads for the pause.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(RegistryFolder() / "registry.ini") || program_->Ended(); }));
  ASSERT_FALSE(program_->Ended()) << program_->Describe();
  ASSERT_NO_FATAL_FAILURE(ExpectEndsAtSigterm());
}

TEST_F(StartupTermination, DuringTheVersionPauseAfterTheStartUp) {
  CurrentVersionSite site;
  ASSERT_NO_FATAL_FAILURE(StartWindow(site.BaseUrl()));
  ASSERT_TRUE(WaitFor([&] { return site.closedByProgram() || program_->Ended(); }));
  ASSERT_FALSE(program_->Ended()) << program_->Describe();
  ASSERT_NO_FATAL_FAILURE(ExpectEndsAtSigterm());
}

}  // namespace
}  // namespace vantreo::test
