// The version check of a real program run (Qt socket, timer and window on the
// offscreen platform) against a small HTTP server on 127.0.0.1 that records the
// request and answers as each case needs: newer, equal and older versions, no
// markers, markers only in a later block, a reply of "-1", a refused port, a
// server that never answers, and a site below a folder. Only a newer version
// shows the panel; every other outcome is a line of the program's log.

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/i18n/language_file.h"
#include "core/version_check/version_check.h"
#include "platform/qt_program.h"
#include "program_folder.h"
#include "test_home.h"
#include "support/qt_event_loop.h"
#include "ui/main_window/captions.h"

namespace {

// The whole run uses a decimal-comma locale, so the request must carry "0,74"
// while the reply is read with a point. Set before the QApplication exists.
[[maybe_unused]] const bool kCommaLocale = [] {
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  return true;
}();

// A name that the system resolves to ::1 first and to 127.0.0.1 second, as it
// resolves "localhost" on many machines. The test program runs in a mount
// namespace of its own whose /etc/hosts adds the name, so the real resolver
// reads it; set up before main, while the program has a single thread.
// False when that cannot be done (it needs CAP_SYS_ADMIN).
constexpr const char* kDualName = "vantreo-dual.test";

const bool kDualNameResolves = [] {
  std::ifstream hosts("/etc/hosts", std::ios::binary);
  const std::string system((std::istreambuf_iterator<char>(hosts)), std::istreambuf_iterator<char>());
  char path[] = "/tmp/vantreo-hosts-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return false;
  const std::string text = system + "\n::1 " + kDualName + "\n127.0.0.1 " + kDualName + "\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  const bool mounted = written && unshare(CLONE_NEWNS) == 0 &&
                       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mount(path, "/etc/hosts", nullptr, MS_BIND, nullptr) == 0;
  unlink(path);
  return mounted;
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
  explicit VersionServer(std::vector<std::string> blocks, const QHostAddress& address = QHostAddress::LocalHost,
                         quint16 port = 0)
      : blocks_(std::move(blocks)) {
    server_.listen(address, port);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  }
  bool listening() const { return server_.isListening(); }
  quint16 port() const { return server_.serverPort(); }
  std::string BaseUrl(const std::string& folder = "/") const {
    const QHostAddress address = server_.serverAddress();
    const std::string host = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? "[" + address.toString().toStdString() + "]"
                                 : address.toString().toStdString();
    return "http://" + host + ":" + std::to_string(port()) + folder;
  }
  const std::string& request() const { return request_; }
  void ForgetRequest() { request_.clear(); }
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

// The request to a site on a port other than 80, which the Host line names.
std::string ExpectedRequest(const std::string& path, int port, const std::string& host = "127.0.0.1") {
  return "GET " + path + " HTTP/1.0\r\nUser-Agent: Vantreo/0,74\r\nHost: " + host + ":" + std::to_string(port) +
         "\r\n\r\n";
}

// The real start-up, in English, against the site address: it starts the
// check with the version as the session's locale writes it.
// The settings are written before the program exists, as a user's are.
std::unique_ptr<QtProgram> StartCheck(const std::string& siteBaseUrl) {
  test::WriteSettingsFile(QByteArray("[Config]\nLanguage=English\nSiteBaseUrl=") + siteBaseUrl.c_str() + "\n");
  auto program = std::make_unique<QtProgram>();
  program->window().Run(&MainWindowController::StartUp);
  program->window().BuildControls();
  return program;
}

// What the program writes to its log when the check ends without a newer
// version.
constexpr const char* kLatestLine = "vantreo: version check: this is the latest version\n";
constexpr const char* kNoReplyLine = "vantreo: version check: no reply from the project site\n";

// A check run to its end, and what the program logged meanwhile.
struct Checked {
  std::unique_ptr<QtProgram> program;
  bool ended = false;
  std::string log;
};

Checked CheckToTheEnd(const std::string& siteBaseUrl) {
  Checked checked;
  testing::internal::CaptureStderr();
  checked.program = StartCheck(siteBaseUrl);
  const VersionPanelLooks& panel = checked.program->controller().state().versionPanel;
  checked.ended = WaitFor([&panel] { return !panel.waiting; });
  checked.log = testing::internal::GetCapturedStderr();
  return checked;
}

class VersionServerTest : public ::testing::Test {
 protected:
  void RunCheck(const std::string& siteBaseUrl) {
    Checked checked = CheckToTheEnd(siteBaseUrl);
    program_ = std::move(checked.program);
    log_ = checked.log;
    ASSERT_TRUE(checked.ended) << "the check did not end";
  }

  std::string Text(const std::string& key) { return app_().controller().texts().GetText(key); }
  QTimer* TimeOutTimer() { return app_().window().findChild<QTimer*>("timerCheckVersion"); }

  const VersionPanelLooks& Panel() { return app_().controller().state().versionPanel; }
  // The panel's message as the window shows it, and in what colour.
  QLabel* Message() { return app_().window().widgets().lblCheckVersion; }
  QColor MessageColour() { return Message()->palette().color(QPalette::WindowText); }

  // The check is over: time-out stopped, state and widgets agree.
  void ExpectEnded() {
    EXPECT_FALSE(Panel().waiting);
    ASSERT_NE(TimeOutTimer(), nullptr);
    EXPECT_FALSE(TimeOutTimer()->isActive());
  }

  void ExpectNewer() {
    ExpectEnded();
    EXPECT_TRUE(Panel().shown);
    EXPECT_TRUE(Panel().offerDownload);
    EXPECT_EQ(Panel().message, Text("cmdCheckVersion_yes"));
    EXPECT_EQ(Panel().tone, Tone::Success);
    EXPECT_EQ(Message()->text().toStdString(), Text("cmdCheckVersion_yes"));
    EXPECT_EQ(MessageColour(), QColor(0, 192, 0));
  }

  // No newer version: the window never showed the panel, and the outcome
  // went to the log alone.
  void ExpectDone(const char* logLine) {
    ExpectEnded();
    EXPECT_FALSE(Panel().shown);
    EXPECT_FALSE(Panel().offerDownload);
    EXPECT_FALSE(app_().window().Widget("frameCheckVersion")->isVisibleTo(&app_().window()));
    EXPECT_FALSE(app_().window().Widget("cmdGetNewVersion")->isVisibleTo(&app_().window()));
    EXPECT_TRUE(app_().window().Widget("cmdConvert")->isVisibleTo(&app_().window()));
    EXPECT_EQ(Panel().message, "");
    EXPECT_EQ(log_, logLine);
    EXPECT_EQ(WindowTitle(app_().controller().state()), Text("frmCaption"));
    EXPECT_EQ(app_().window().windowTitle().toStdString(), Text("frmCaption"));
  }

  std::string programFolder_ = test::PrepareProgramFolder();
  QtProgram& app_() { return *program_; }
  std::unique_ptr<QtProgram> program_;
  std::string log_;
};

TEST_F(VersionServerTest, NewerVersionKeepsThePanelAndNothingEndsItLater) {
  VersionServer server({Reply(Markers("0.80"))});
  RunCheck(server.BaseUrl());

  EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b", server.port()));
  ExpectNewer();
  EXPECT_EQ(log_, "vantreo: version check: a newer version exists\n");
  auto* button = app_().window().Widget("cmdGetNewVersion");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisibleTo(&app_().window()));

  // Longer than the time-out: a timer left running would turn this into no reply.
  test::HandleEventsFor(TimeOutTimer()->interval() + 600);
  ExpectNewer();
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(VersionServerTest, RepliesThatEndWithThePanelHidden) {
  const struct {
    const char* name;
    std::vector<std::string> blocks;
    const char* logLine;
  } cases[] = {
      {"equal version", {Reply(Markers("0.74"))}, kLatestLine},
      {"older version", {Reply(Markers("0.6"))}, kLatestLine},
      {"no markers", {Reply("<html>site under maintenance</html>")}, kLatestLine},
      {"markers only in the second block", {Reply("<html>"), Markers("0.80") + "</html>"}, kLatestLine},
      {"a body of exactly -1", {"-1"}, kNoReplyLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VersionServer server(c.blocks);
    const Checked checked = CheckToTheEnd(server.BaseUrl());
    QtProgram& app = *checked.program;
    const VersionPanelLooks& panel = app.controller().state().versionPanel;
    ASSERT_TRUE(checked.ended);

    EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b", server.port()));
    EXPECT_FALSE(panel.shown);
    EXPECT_FALSE(panel.offerDownload);
    EXPECT_FALSE(panel.waiting);
    EXPECT_EQ(panel.message, "");
    EXPECT_EQ(checked.log, c.logLine);
    EXPECT_EQ(WindowTitle(app.controller().state()), app.controller().texts().GetText("frmCaption"));
    // A later block must not bring the button back.
    test::HandleEventsFor(400);
    EXPECT_FALSE(panel.offerDownload);
    EXPECT_FALSE(panel.shown);
  }
}

TEST_F(VersionServerTest, RefusedConnectionIsNoReply) {
  RunCheck("http://127.0.0.1:" + std::to_string(FreePort()) + "/");
  ExpectDone(kNoReplyLine);
}

TEST_F(VersionServerTest, SilentServerTimesOutAsNoReply) {
  VersionServer server({});
  RunCheck(server.BaseUrl());
  EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b", server.port()));
  ExpectDone(kNoReplyLine);
}

// A port that takes no more connections: its listen queue is full, so the
// system drops further connection attempts as a firewall does, and a connect
// would wait for minutes. On 127.0.0.1, or on ::1 alone; on a free port, or
// on the one given.
class DroppingPort {
 public:
  explicit DroppingPort(int family = AF_INET, int port = 0) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
      auto* six = reinterpret_cast<sockaddr_in6*>(&address);
      six->sin6_family = AF_INET6;
      six->sin6_addr = in6addr_loopback;
      six->sin6_port = htons(static_cast<uint16_t>(port));
      length = sizeof *six;
    } else {
      auto* four = reinterpret_cast<sockaddr_in*>(&address);
      four->sin_family = AF_INET;
      four->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      four->sin_port = htons(static_cast<uint16_t>(port));
      length = sizeof *four;
    }
    listener_ = socket(family, SOCK_STREAM, 0);
    const int on = 1;
    if (family == AF_INET6) setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    const bool listening = bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                           listen(listener_, 0) == 0 &&
                           getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    EXPECT_TRUE(listening);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // Connections nobody accepts fill the queue.
    for (int i = 0; i < 4; ++i) {
      const int client = socket(family, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(client, reinterpret_cast<sockaddr*>(&address), length);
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
  ExpectDone(kNoReplyLine);
  // The time-out (2 s) covers the connection; the system would keep trying to
  // connect for about two minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

// A site on an IPv6 address, written in brackets in the site address; the
// Host line keeps the brackets.
TEST_F(VersionServerTest, SiteOnAnIpv6Address) {
  VersionServer server({Reply(Markers("0.80"))}, QHostAddress::LocalHostIPv6);
  if (!server.listening()) GTEST_SKIP() << "this machine has no ::1";
  ASSERT_EQ(server.BaseUrl(), "http://[::1]:" + std::to_string(server.port()) + "/");
  RunCheck(server.BaseUrl());
  EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b", server.port(), "[::1]"));
  ExpectNewer();
}

// The addresses of kDualName in the order the system gives them.
std::vector<std::string> DualNameAddresses() {
  std::vector<std::string> found;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  if (getaddrinfo(kDualName, "80", &hints, &addresses) != 0) return found;
  for (const addrinfo* a = addresses; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = a->ai_family == AF_INET6 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr)
                                               : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
    inet_ntop(a->ai_family, raw, text, sizeof text);
    found.push_back(text);
  }
  freeaddrinfo(addresses);
  return found;
}

class DualNameTest : public VersionServerTest {
 protected:
  void SetUp() override {
    VersionServerTest::SetUp();
    if (!kDualNameResolves || DualNameAddresses() != std::vector<std::string>{"::1", "127.0.0.1"})
      GTEST_SKIP() << "cannot make a name resolve to ::1 and then 127.0.0.1 here";
    if (!VersionServer({}, QHostAddress::LocalHostIPv6).listening()) GTEST_SKIP() << "this machine has no ::1";
  }
  static std::string SiteOnDualName(int port) { return "http://" + std::string(kDualName) + ":" + std::to_string(port) + "/"; }
};

// The site answers on IPv4 only, while the name gives ::1 first: nothing
// listens there, or its packets are dropped. Either way the check goes on to
// 127.0.0.1 and gets the reply.
TEST_F(DualNameTest, TheSiteIsReachedAtTheNextAddressOfTheName) {
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "::1 drops the connection" : "::1 refuses the connection");
    VersionServer server({Reply(Markers("0.80"))});
    std::unique_ptr<DroppingPort> six;
    if (dropped) six = std::make_unique<DroppingPort>(AF_INET6, server.port());
    const Checked checked = CheckToTheEnd(SiteOnDualName(server.port()));
    QtProgram& app = *checked.program;
    ASSERT_TRUE(checked.ended);
    EXPECT_EQ(server.request(), ExpectedRequest("/current_version.php?version=0,74b", server.port(), kDualName));
    EXPECT_TRUE(app.controller().state().versionPanel.offerDownload);
    EXPECT_EQ(app.controller().state().versionPanel.message, app.controller().texts().GetText("cmdCheckVersion_yes"));
  }
}

// Every address of the name fails: refused at once, or dropped until the
// check's time-out; one outcome, and the check is over.
TEST_F(DualNameTest, EveryAddressFailingIsNoReply) {
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "both drop the connection" : "both refuse the connection");
    std::unique_ptr<DroppingPort> four;
    std::unique_ptr<DroppingPort> six;
    int port = FreePort();
    if (dropped) {
      four = std::make_unique<DroppingPort>(AF_INET);
      port = four->port();
      six = std::make_unique<DroppingPort>(AF_INET6, port);
    }
    const auto started = std::chrono::steady_clock::now();
    const Checked checked = CheckToTheEnd(SiteOnDualName(port));
    QtProgram& app = *checked.program;
    const VersionPanelLooks& panel = app.controller().state().versionPanel;
    ASSERT_TRUE(checked.ended);
    // The time-out (2 s) covers every attempt; the system would try for minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_FALSE(panel.shown);
    EXPECT_FALSE(panel.waiting);
    EXPECT_EQ(panel.message, "");
    EXPECT_EQ(checked.log, kNoReplyLine);
  }
}

// A site on HTTP's own port, with the port given or not: the Host line names
// the host alone.
TEST_F(VersionServerTest, SiteOnPort80) {
  VersionServer server({Reply(Markers("0.80"))}, QHostAddress::LocalHost, 80);
  if (!server.listening()) GTEST_SKIP() << "port 80 cannot be had here";
  for (const char* site : {"http://127.0.0.1/", "http://127.0.0.1:80/"}) {
    SCOPED_TRACE(site);
    const Checked checked = CheckToTheEnd(site);
    const std::unique_ptr<QtProgram>& started = checked.program;
    ASSERT_TRUE(checked.ended);
    EXPECT_EQ(server.request(), "GET /current_version.php?version=0,74b HTTP/1.0\r\nUser-Agent: Vantreo/0,74\r\n"
                                "Host: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(started->controller().state().versionPanel.offerDownload);
    server.ForgetRequest();
  }
}

// A site below a folder on another port: the path keeps the folder, the Host
// line names the host and the port.
TEST_F(VersionServerTest, SiteBelowAFolderOnAnotherPort) {
  VersionServer server({Reply(Markers("0.74"))});
  RunCheck(server.BaseUrl("/vantreo/"));
  EXPECT_EQ(server.request(), ExpectedRequest("/vantreo/current_version.php?version=0,74b", server.port()));
  ExpectDone(kLatestLine);
}

}  // namespace
}  // namespace vantreo
