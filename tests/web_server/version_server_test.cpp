// The version check of a real program run (Qt socket, timer and window on the
// offscreen platform) against a small HTTP server on 127.0.0.1 that records the
// request and answers as each case needs: newer, equal and older versions, no
// markers, markers only in a later block, a reply of "-1", a refused port, a
// server that never answers, and a site below a folder.

#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lang/captions.h"
#include "lang/text_lookup.h"
#include "platform/qt_program.h"
#include "web/version_check.h"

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

// The state startup leaves before it starts the check: captions applied, the
// panel showing the "checking" text. The cleared title tells whether the check
// applied the captions again.
void PrepareLikeStartup(Program& p) {
  ASSERT_TRUE(LoadLanguageFile(p.shared, VANTREO_SOURCE_DIR "/lang/Languages"));
  p.shared.CurrentLanguage = "English";
  p.shared.ProgramVersion = 0.74;
  ApplyCaptions(p);
  p.form.frameCheckVersion.visible = true;
  p.form.lblCheckVersion.caption = GetText(p.shared, "cmdCheckVersion_ing");
  p.form.window.caption.clear();
}

class VersionServerTest : public ::testing::Test {
 protected:
  VersionServerTest() : p_(app_.program()) {
    PrepareLikeStartup(p_);
    app_.window().Sync();
  }

  // Starts the check against the site and waits, bounded, until the panel
  // shows a newer version or has gone.
  void RunCheck(const std::string& siteBaseUrl) {
    p_.shared.SiteBaseUrl = siteBaseUrl;
    StartVersionCheck(p_, VersionCheckUrl(p_));
    ASSERT_TRUE(WaitFor([this] { return !p_.form.frameCheckVersion.visible || p_.form.cmdGetNewVersion.visible; },
                        60000))
        << "the check did not end";
  }

  static bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QTest::qWait(10);
    }
    return true;
  }

  std::string Text(const std::string& key) { return GetText(p_.shared, key); }
  QTimer* TimeOutTimer() { return app_.window().findChild<QTimer*>("timerCheckVersion"); }

  // The check is over: time-out stopped, model and widgets agree.
  void ExpectEnded() {
    EXPECT_FALSE(p_.form.timerCheckVersion.enabled);
    ASSERT_NE(TimeOutTimer(), nullptr);
    EXPECT_FALSE(TimeOutTimer()->isActive());
  }

  void ExpectNewer() {
    ExpectEnded();
    EXPECT_TRUE(p_.form.frameCheckVersion.visible);
    EXPECT_TRUE(p_.form.cmdGetNewVersion.visible);
    EXPECT_EQ(p_.form.lblCheckVersion.caption, Text("cmdCheckVersion_yes"));
    EXPECT_EQ(p_.form.lblCheckVersion.foreColour, kGreen);
  }

  // Shown, then the captions came back and the panel went.
  void ExpectDone(const std::string& captionKey) {
    ExpectEnded();
    EXPECT_FALSE(p_.form.frameCheckVersion.visible);
    EXPECT_FALSE(p_.form.cmdGetNewVersion.visible);
    EXPECT_EQ(p_.form.lblCheckVersion.caption, Text(captionKey));
    EXPECT_EQ(p_.form.lblCheckVersion.foreColour, Colour::ButtonText());
    EXPECT_EQ(p_.form.window.caption, Text("frmCaption"));
  }

  QtProgram app_;
  Program& p_;
};

std::string ExpectedRequest(const std::string& path) {
  return "GET " + path + " HTTP/1.0\r\nUser-Agent: Vantreo/0,74\r\nHost: 127.0.0.1\r\n\r\n";
}

TEST_F(VersionServerTest, NewerVersionKeepsThePanelAndNothingEndsItLater) {
  VersionServer server({Reply(Markers("0.80"))});
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
  RunCheck(base);

  EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b"));
  ExpectNewer();
  auto* button = app_.window().Widget("cmdGetNewVersion");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisibleTo(&app_.window()));

  // Longer than the time-out: a timer left running would turn this into no reply.
  QTest::qWait(2600);
  ExpectNewer();
  EXPECT_EQ(server.connections(), 1);
}

struct DoneCase {
  const char* name;
  std::vector<std::string> blocks;
  const char* captionKey;
};

TEST_F(VersionServerTest, RepliesThatEndWithThePanelHidden) {
  const std::vector<DoneCase> cases = {
      {"equal version", {Reply(Markers("0.74"))}, "cmdCheckVersion_no"},
      {"older version", {Reply(Markers("0.6"))}, "cmdCheckVersion_no"},
      {"no markers", {Reply("<html>site under maintenance</html>")}, "cmdCheckVersion_no"},
      {"markers only in the second block", {Reply("<html>"), Markers("0.80") + "</html>"}, "cmdCheckVersion_no"},
      {"a body of exactly -1", {"-1"}, "cmdCheckVersion_nointernet"},
  };
  for (const DoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    QtProgram app;
    Program& p = app.program();
    PrepareLikeStartup(p);
    VersionServer server(c.blocks);
    p.shared.SiteBaseUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/";

    StartVersionCheck(p, VersionCheckUrl(p));
    ASSERT_TRUE(WaitFor([&p] { return !p.form.frameCheckVersion.visible || p.form.cmdGetNewVersion.visible; }, 60000));

    EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b"));
    EXPECT_FALSE(p.form.frameCheckVersion.visible);
    EXPECT_FALSE(p.form.cmdGetNewVersion.visible);
    EXPECT_FALSE(p.form.timerCheckVersion.enabled);
    EXPECT_EQ(p.form.lblCheckVersion.caption, Text(c.captionKey));
    // A later block must not bring the button back.
    QTest::qWait(400);
    EXPECT_FALSE(p.form.cmdGetNewVersion.visible);
    EXPECT_FALSE(p.form.frameCheckVersion.visible);
  }
}

TEST_F(VersionServerTest, RefusedConnectionIsNoReply) {
  RunCheck("http://127.0.0.1:" + std::to_string(FreePort()) + "/");
  ExpectDone("cmdCheckVersion_nointernet");
}

TEST_F(VersionServerTest, SilentServerTimesOutAsNoReply) {
  VersionServer server({});
  RunCheck("http://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b"));
  ExpectDone("cmdCheckVersion_nointernet");
}

// A site below a folder on another port: the path keeps the folder, the Host
// line names the host alone.
TEST_F(VersionServerTest, SiteBelowAFolderOnAnotherPort) {
  VersionServer server({Reply(Markers("0.74"))});
  RunCheck("http://127.0.0.1:" + std::to_string(server.port()) + "/vantreo/");
  EXPECT_EQ(server.request(), ExpectedRequest("/vantreo/current_version.php?version=0,74b"));
  ExpectDone("cmdCheckVersion_no");
}

}  // namespace
}  // namespace vantreo
