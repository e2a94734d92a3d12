// The version check of a real program run (Qt socket, timer and window on the
// offscreen platform) against a small HTTP server on 127.0.0.1 that records the
// request and answers as each case needs: newer, equal and older versions, no
// markers, markers only in a later block, a reply of "-1", a refused port, a
// server that never answers, and a site below a folder.

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/i18n/language_file.h"
#include "core/version_check/version_check.h"
#include "platform/qt_program.h"
#include "support/qt_event_loop.h"
#include "ui/presenter/captions.h"

namespace {

// The whole run uses a decimal-comma locale, so the request must carry "0,74"
// while the reply is read with a point. Set before the QApplication exists.
[[maybe_unused]] const bool kCommaLocale = [] {
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  return true;
}();

}  // namespace

namespace vantreo {
namespace {

using test::WaitFor;

// Answers each connection once its request is complete: writes every block of
// `blocks`, the first at once and each later one 200 ms after the one before.
// With no blocks it keeps the connection open and silent.
class VersionServer {
 public:
  explicit VersionServer(std::vector<std::string> blocks) : blocks_(std::move(blocks)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  }
  quint16 port() const { return server_.serverPort(); }
  std::string BaseUrl(const std::string& folder = "/") const {
    return "http://127.0.0.1:" + std::to_string(port()) + folder;
  }
  const std::string& request() const { return request_; }
  int connections() const { return connections_; }

 private:
  void Accept() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
      ++connections_;
      QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
        request_ += client->readAll().toStdString();
        if (request_.find("\r\n\r\n") != std::string::npos) Answer(client, 0);
      });
    }
  }
  void Answer(QPointer<QTcpSocket> client, std::size_t block) {
    if (!client || block >= blocks_.size()) return;
    client->write(blocks_[block].data(), static_cast<qint64>(blocks_[block].size()));
    client->flush();
    QTimer::singleShot(200, client, [this, client, block] { Answer(client, block + 1); });
  }

  QTcpServer server_;
  std::vector<std::string> blocks_;
  std::string request_;
  int connections_ = 0;
};

// A port on 127.0.0.1 that nothing listens on.
quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

std::string Reply(const std::string& body) { return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body; }

std::string Markers(const std::string& version) { return "CURRENT_VERSION=>" + version + "<=CURRENT_VERSION"; }

std::string ExpectedRequest(const std::string& path) {
  return "GET " + path + " HTTP/1.0\r\nUser-Agent: Vantreo/0,74\r\nHost: 127.0.0.1\r\n\r\n";
}

// The state the start-up leaves before it starts the check: captions applied,
// the panel showing the "checking" text. The cleared title tells whether the
// check applied the captions again.
void PrepareLikeStartup(QtProgram& program) {
  Session& s = program.session();
  std::optional<TextTable> table = LoadLanguageFile(VANTREO_SOURCE_DIR "/core/i18n/Languages");
  ASSERT_TRUE(table.has_value());
  s.texts.SetTable(std::move(*table));
  s.texts.SetLanguage("English");
  ApplyCaptions(s.form, s.texts);
  s.versionPanel.ShowChecking();
  s.form.window.caption.clear();
  program.window().BuildControls();
}

// Starts the check as the start-up does, with the version as the session's
// locale writes it.
void StartCheck(QtProgram& program, const std::string& siteBaseUrl) {
  Session& s = program.session();
  s.siteBaseUrl = siteBaseUrl;
  const std::string versionText = s.ports.system.LocaleNumberText(kProgramVersion);
  s.versionCheck.Start(VersionCheckUrl(s.siteBaseUrl, versionText), versionText);
  program.window().Sync();
}

// Waits until the panel shows a newer version or has gone.
bool WaitForCheckEnd(QtProgram& program) {
  const Form1Model& form = program.session().form;
  return WaitFor([&form] { return !form.frameCheckVersion.visible || form.cmdGetNewVersion.visible; });
}

class VersionServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(PrepareLikeStartup(app_)); }

  void RunCheck(const std::string& siteBaseUrl) {
    StartCheck(app_, siteBaseUrl);
    ASSERT_TRUE(WaitForCheckEnd(app_)) << "the check did not end";
  }

  std::string Text(const std::string& key) { return s_.texts.GetText(key); }
  QTimer* TimeOutTimer() { return app_.window().findChild<QTimer*>("timerCheckVersion"); }

  // The check is over: time-out stopped, model and widgets agree.
  void ExpectEnded() {
    EXPECT_FALSE(s_.form.timerCheckVersion.enabled);
    ASSERT_NE(TimeOutTimer(), nullptr);
    EXPECT_FALSE(TimeOutTimer()->isActive());
  }

  void ExpectNewer() {
    ExpectEnded();
    EXPECT_TRUE(s_.form.frameCheckVersion.visible);
    EXPECT_TRUE(s_.form.cmdGetNewVersion.visible);
    EXPECT_EQ(s_.form.lblCheckVersion.caption, Text("cmdCheckVersion_yes"));
    EXPECT_EQ(s_.form.lblCheckVersion.foreColour, kGreen);
  }

  // Shown, then the captions came back and the panel went.
  void ExpectDone(const std::string& captionKey) {
    ExpectEnded();
    EXPECT_FALSE(s_.form.frameCheckVersion.visible);
    EXPECT_FALSE(s_.form.cmdGetNewVersion.visible);
    EXPECT_FALSE(app_.window().Widget("frameCheckVersion")->isVisibleTo(&app_.window()));
    EXPECT_EQ(s_.form.lblCheckVersion.caption, Text(captionKey));
    EXPECT_EQ(s_.form.lblCheckVersion.foreColour, Colour::ButtonText());
    EXPECT_EQ(s_.form.window.caption, Text("frmCaption"));
  }

  QtProgram app_;
  Session& s_ = app_.session();
};

TEST_F(VersionServerTest, NewerVersionKeepsThePanelAndNothingEndsItLater) {
  VersionServer server({Reply(Markers("0.80"))});
  RunCheck(server.BaseUrl());

  EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b"));
  ExpectNewer();
  auto* button = app_.window().Widget("cmdGetNewVersion");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisibleTo(&app_.window()));

  // Longer than the time-out: a timer left running would turn this into no reply.
  test::HandleEventsFor(s_.form.timerCheckVersion.interval + 600);
  ExpectNewer();
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(VersionServerTest, RepliesThatEndWithThePanelHidden) {
  const struct {
    const char* name;
    std::vector<std::string> blocks;
    const char* captionKey;
  } cases[] = {
      {"equal version", {Reply(Markers("0.74"))}, "cmdCheckVersion_no"},
      {"older version", {Reply(Markers("0.6"))}, "cmdCheckVersion_no"},
      {"no markers", {Reply("<html>site under maintenance</html>")}, "cmdCheckVersion_no"},
      {"markers only in the second block", {Reply("<html>"), Markers("0.80") + "</html>"}, "cmdCheckVersion_no"},
      {"a body of exactly -1", {"-1"}, "cmdCheckVersion_nointernet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QtProgram app;
    ASSERT_NO_FATAL_FAILURE(PrepareLikeStartup(app));
    const Form1Model& form = app.session().form;
    VersionServer server(c.blocks);
    StartCheck(app, server.BaseUrl());
    ASSERT_TRUE(WaitForCheckEnd(app));

    EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b"));
    EXPECT_FALSE(form.frameCheckVersion.visible);
    EXPECT_FALSE(form.cmdGetNewVersion.visible);
    EXPECT_FALSE(form.timerCheckVersion.enabled);
    EXPECT_EQ(form.lblCheckVersion.caption, Text(c.captionKey));
    EXPECT_EQ(form.window.caption, Text("frmCaption"));
    // A later block must not bring the button back.
    test::HandleEventsFor(400);
    EXPECT_FALSE(form.cmdGetNewVersion.visible);
    EXPECT_FALSE(form.frameCheckVersion.visible);
  }
}

TEST_F(VersionServerTest, RefusedConnectionIsNoReply) {
  RunCheck("http://127.0.0.1:" + std::to_string(FreePort()) + "/");
  ExpectDone("cmdCheckVersion_nointernet");
}

TEST_F(VersionServerTest, SilentServerTimesOutAsNoReply) {
  VersionServer server({});
  RunCheck(server.BaseUrl());
  EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b"));
  ExpectDone("cmdCheckVersion_nointernet");
}

// A port that takes no more connections: its listen queue is full, so the
// system drops further connection attempts as a firewall does, and a connect
// would wait for minutes.
class DroppingPort {
 public:
  DroppingPort() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool listening = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           listen(listener_, 0) == 0 &&
                           getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    EXPECT_TRUE(listening);
    port_ = ntohs(address.sin_port);
    // Connections nobody accepts fill the queue.
    for (int i = 0; i < 4; ++i) {
      const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
      clients_.push_back(client);
    }
  }
  ~DroppingPort() {
    for (int client : clients_) close(client);
    close(listener_);
  }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> clients_;
};

TEST_F(VersionServerTest, ASiteThatDropsTheConnectionEndsAsNoReplyInTime) {
  DroppingPort port;
  const auto started = std::chrono::steady_clock::now();
  RunCheck("http://127.0.0.1:" + std::to_string(port.port()) + "/");
  ExpectDone("cmdCheckVersion_nointernet");
  // The time-out (2 s) covers the connection; the system would keep trying to
  // connect for about two minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

// A site below a folder on another port: the path keeps the folder, the Host
// line names the host alone.
TEST_F(VersionServerTest, SiteBelowAFolderOnAnotherPort) {
  VersionServer server({Reply(Markers("0.74"))});
  RunCheck(server.BaseUrl("/vantreo/"));
  EXPECT_EQ(server.request(), ExpectedRequest("/vantreo/current_version.php?version=0,74b"));
  ExpectDone("cmdCheckVersion_no");
}

}  // namespace
}  // namespace vantreo
