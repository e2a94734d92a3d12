// Faults a user meets around the start: a settings file full of garbage, a
// language file cut in the middle of a record, and a version-check server
// that floods the program or answers one byte per second.

#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/file_text.h"
#include "core/i18n/language_file.h"
#include "program_fixture.h"
#include "ui/options/options_state.h"
#include "support/qt_event_loop.h"
#include "test_home.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

// After a fault at start the window must still convert.
class StartupFaults : public ProgramTest {
 protected:
  void ConvertOneClip() {
    ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
    window().Run(&MainWindowController::EditDestination, Destination());
    ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv")}));
    window().Run(&MainWindowController::ShowPage, kConvertPage);
    Click("cmdConvert");
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  }
};

TEST_F(StartupFaults, SettingsFileFullOfGarbage) {
  // Every key the program reads, with values no run of it writes, amid
  // random bytes, broken groups and lines without "=".
  rawSettings_ = RandomBytes(2048, 7) +
                 "\n[Config]\nTop=\xff\xfe\x01\nleft=@Variant(\x7f\x7f)\nDestination=\x01\x02/nowhere\n" +
                 "optOverwrite=2\noptShowVuzuDevod=yes\nLanguage=\xc3\x28\xa0\nSiteBaseUrl=%%not an address\n" +
                 "[Config\n==\nTop\n" + RandomBytes(2048, 8);
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // Options that read as neither 0 nor 1 are ticked.
  EXPECT_TRUE(Checked(state().options, WindowOption::Overwrite));
  EXPECT_TRUE(Checked(state().options, WindowOption::ShowHowTo));
  // The user clears them, as the test needs no questions and no browser.
  window().Run(&MainWindowController::SetOption, WindowOption::Overwrite, 0);
  window().Run(&MainWindowController::SetOption, WindowOption::ShowHowTo, 0);
  ASSERT_NO_FATAL_FAILURE(ConvertOneClip());
  Describe("settings file full of garbage");
  std::cout << "  language: \"" << controller().texts().Language()
            << "\", destination shown at start replaced by the test\n";
  ExpectUsableAndClean({"a.mp4"});

  // Closing saves a readable state over the garbage.
  window().close();
  ASSERT_TRUE(window().Closed());
  QSettings stored(SettingsFilePath(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("Config/Destination").toString().toStdString(), Destination());
  EXPECT_FALSE(stored.value("Config/Top").toString().isEmpty());
}

TEST_F(StartupFaults, LanguageFileCutInTheMiddleOfARecord) {
  const std::string full = ReadFileText(VANTREO_BIN_DIR "/Languages");
  ASSERT_FALSE(full.empty());
  // The cut falls inside the key of the converting text's record.
  const std::size_t record = full.find("cmdConvert_ing|");
  ASSERT_NE(record, std::string::npos);
  languageFile_ = full.substr(0, record + 5);
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  const TextTable cut = SplitLanguageText(*languageFile_);
  ASSERT_FALSE(cut.empty());
  const std::string& lastRecord = cut.back();
  std::cout << "[fault] language file cut inside the record \"" << lastRecord.substr(0, lastRecord.find('|'))
            << "\"\n";
  EXPECT_EQ(controller().texts().Table(), cut);
  EXPECT_EQ(WindowTitle(state()), Text("frmCaption"));
  EXPECT_EQ(window().windowTitle().toStdString(), Text("frmCaption"));
  EXPECT_FALSE(Text("frmCaption").empty());
  EXPECT_TRUE(answerer_.texts.empty());
  ASSERT_NO_FATAL_FAILURE(ConvertOneClip());
  Describe("language file cut in the middle of a record");
  ExpectUsableAndClean({"a.mp4"});

  // The converting text is lost with the cut, so nothing shows that a batch
  // runs: a close goes ahead at once and must take the batch with it.
  ASSERT_EQ(Text("cmdConvert_ing"), "");
  ASSERT_NO_FATAL_FAILURE(MakeSource("long.mkv", 30.0));
  ASSERT_NO_FATAL_FAILURE(Queue({Source("long.mkv")}));
  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(1, "long"));
  window().close();
  EXPECT_TRUE(window().Closed());
  EXPECT_EQ(controller().batch().Phase(), BatchPhase::Idle);
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); }));
  EXPECT_EQ(TemporaryOutputsBelow(folder_.path()), std::vector<std::string>{});
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(FileNamesIn(Destination()), (std::vector<std::string>{"a.mp4", kEarlierOutputName}));
}

// A version-check server that either sends a reply of 10 MB at once or
// sends its reply one byte per second. Records when the program has closed
// the connection.
class MisbehavingServer {
 public:
  enum class Mode { Flood, Trickle };

  explicit MisbehavingServer(Mode mode) : mode_(mode) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }
  int connections() const { return connections_; }
  bool closedByClient() const { return closedByClient_; }
  std::size_t bytesSent() const { return sent_; }

 private:
  static std::string Reply() {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nCURRENT_VERSION=>0.80<=CURRENT_VERSION\r\n";
  }
  void Accept() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
      ++connections_;
      QObject::connect(client, &QTcpSocket::disconnected, client, [this] { closedByClient_ = true; });
      QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
        request_ += client->readAll().toStdString();
        if (request_.find("\r\n\r\n") != std::string::npos && !answering_) Answer(client);
      });
    }
  }
  void Answer(QTcpSocket* client) {
    answering_ = true;
    if (mode_ == Mode::Flood) {
      // The markers come only at the very end, far behind the first block.
      const std::string reply = "HTTP/1.0 200 OK\r\n\r\n" + std::string(10 * 1024 * 1024, 'x') + Reply();
      client->write(reply.data(), static_cast<qint64>(reply.size()));
      sent_ = reply.size();
      return;
    }
    trickle_ = std::make_unique<QTimer>();
    QObject::connect(trickle_.get(), &QTimer::timeout, client, [this, guard = QPointer<QTcpSocket>(client)] {
      if (!guard || sent_ >= Reply().size()) return;
      guard->write(Reply().substr(sent_++, 1).c_str(), 1);
    });
    trickle_->start(1000);
  }

  Mode mode_;
  QTcpServer server_;
  std::unique_ptr<QTimer> trickle_;
  std::string request_;
  bool answering_ = false;
  int connections_ = 0;
  bool closedByClient_ = false;
  std::size_t sent_ = 0;
};

struct ServerCase {
  const char* name;
  MisbehavingServer::Mode mode;
};

class VersionServerFaults : public StartupFaults, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(VersionServerFaults, CheckEndsOnTheFirstBlockAndTheWindowConverts) {
  MisbehavingServer server(GetParam().mode);
  settings_["SiteBaseUrl"] = server.BaseUrl();
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // Only the first block counts: it holds no markers, so no newer version.
  EXPECT_EQ(server.connections(), 1);
  EXPECT_FALSE(state().versionPanel.shown);
  EXPECT_FALSE(state().versionPanel.offerDownload);
  EXPECT_EQ(state().versionPanel.message, "") << "only a newer version shows the panel";
  EXPECT_TRUE(WaitFor([&] { return server.closedByClient(); })) << "the program kept the connection open";
  std::cout << "[fault] version server (" << GetParam().name << "): " << server.bytesSent()
            << " bytes sent when the check ended\n";
  ASSERT_NO_FATAL_FAILURE(ConvertOneClip());
  Describe(std::string("version server: ") + GetParam().name);
  ExpectUsableAndClean({"a.mp4"});
}

INSTANTIATE_TEST_SUITE_P(Servers, VersionServerFaults,
                         ::testing::Values(ServerCase{"10 MB reply", MisbehavingServer::Mode::Flood},
                                           ServerCase{"one byte per second", MisbehavingServer::Mode::Trickle}),
                         [](const ::testing::TestParamInfo<ServerCase>& info) {
                           return info.param.mode == MisbehavingServer::Mode::Flood ? "TenMegabytes"
                                                                                     : "OneBytePerSecond";
                         });

}  // namespace
}  // namespace vantreo::test
