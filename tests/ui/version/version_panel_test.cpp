// The version check behind the window, driven by the socket's and the
// time-out's events as they reach the check: nothing shows while it runs, a
// newer version shows the panel with Download and Later, the other outcomes
// go to the program's log; the check ends exactly once.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ui_fakes.h"
#include "ui/main_window/main_window_layout.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

constexpr const char* kUrl = "http://127.0.0.1:8081/current_version.php?version=0.74b";
constexpr const char* kNewer = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.80<=CURRENT_VERSION";
constexpr const char* kEqual = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.74<=CURRENT_VERSION";

// What the panel showed at a moment of the check.
struct PanelView {
  std::string message;
  Tone tone;
  bool shown;
  bool offerDownload;
  bool waiting;  // the time-out runs
  bool operator==(const PanelView&) const = default;
};

void PrintTo(const PanelView& v, std::ostream* out) {
  *out << "{'" << v.message << "' " << ToneText(v.tone) << " shown=" << v.shown << " download=" << v.offerDownload
       << " waiting=" << v.waiting << "}";
}

class VersionPanelTest : public ::testing::Test {
 protected:
  VersionPanelTest() { Reset(); }

  void Reset() {
    fake = std::make_unique<Parts>();
    atChange.clear();
    LoadDeliveredTexts(fake->texts, "English");
  }

  // The panel on its own part of the window and the check it shows.
  struct Parts {
    VersionPanelLooks looks;
    TextLookup texts;
    FakeSystem system;
    FakeSocket socket;
    std::function<void(WindowParts)> changed = [](WindowParts) {};
    VersionPanel panel{looks, texts, system, [this](WindowParts parts) { changed(parts); }};
    VersionCheck check{socket, panel};
  };

  FakeSocket& socket() { return fake->socket; }
  const VersionPanelLooks& panel() { return fake->looks; }
  std::string Text(const std::string& key) { return fake->texts.GetText(key); }
  PanelView View() { return {panel().message, panel().tone, panel().shown, panel().offerDownload, panel().waiting}; }

  // Every change is recorded as the Qt layer would draw it; each must be
  // the panel's own part.
  void Start(const std::string& url = kUrl) {
    fake->changed = [this](WindowParts parts) {
      EXPECT_EQ(parts, WindowParts(WindowPart::VersionPanel));
      atChange.push_back(View());
    };
    fake->check.StartVersionCheck(url, "0.74");
  }
  void Connected() { fake->check.Connected(); }
  void Data(const std::string& text) { fake->check.DataArrived(text); }
  void SocketError() { fake->check.Failed(); }
  void Tick() { fake->check.TimedOut(); }

  std::unique_ptr<Parts> fake;
  std::vector<PanelView> atChange;
};

const PanelView kHidden{"", Tone::Normal, false, false, false};

TEST_F(VersionPanelTest, NothingShowsWhileTheCheckRuns) {
  Start();
  EXPECT_TRUE(panel().waiting) << "the time-out covers the connection too";
  Connected();
  EXPECT_FALSE(panel().shown);
  EXPECT_FALSE(socket().sent.empty());
  EXPECT_EQ(atChange, (std::vector<PanelView>{{"", Tone::Normal, false, false, true}}));
}

enum class Ending { NewerData, EqualData, OlderData, NoMarkers, MinusOne, SocketError, TimeOut, ErrorBeforeConnect };

struct OutcomeCase {
  const char* name;
  Ending ending;
  bool newer;
  const char* logged;
};

const std::vector<OutcomeCase> kOutcomes = {
    {"newer version", Ending::NewerData, true, "version check: a newer version exists"},
    {"same version", Ending::EqualData, false, "version check: this is the latest version"},
    {"older version", Ending::OlderData, false, "version check: this is the latest version"},
    {"reply without markers", Ending::NoMarkers, false, "version check: this is the latest version"},
    {"reply of exactly -1", Ending::MinusOne, false, "version check: no reply from the project site"},
    {"socket error while waiting", Ending::SocketError, false, "version check: no reply from the project site"},
    {"no data in time", Ending::TimeOut, false, "version check: no reply from the project site"},
    {"connection refused", Ending::ErrorBeforeConnect, false, "version check: no reply from the project site"},
};

// Only a newer version is shown, in green, with the way to get it; every
// outcome is one line of the log, none is flashed over the window.
TEST_F(VersionPanelTest, OnlyANewerVersionShowsThePanel) {
  for (const OutcomeCase& c : kOutcomes) {
    SCOPED_TRACE(c.name);
    Reset();
    Start();
    if (c.ending != Ending::ErrorBeforeConnect) Connected();
    switch (c.ending) {
      case Ending::NewerData: Data(kNewer); break;
      case Ending::EqualData: Data(kEqual); break;
      case Ending::OlderData: Data("CURRENT_VERSION=>0.6<=CURRENT_VERSION"); break;
      case Ending::NoMarkers: Data("HTTP/1.0 404 Not Found\r\n\r\n"); break;
      case Ending::MinusOne: Data("-1"); break;
      case Ending::SocketError:
      case Ending::ErrorBeforeConnect: SocketError(); break;
      case Ending::TimeOut: Tick(); break;
    }
    EXPECT_FALSE(panel().waiting);
    EXPECT_TRUE(socket().closed);
    EXPECT_EQ(socket().closes, 1);
    EXPECT_EQ(fake->system.logLines, std::vector<std::string>{c.logged});
    if (c.newer) {
      EXPECT_EQ(View(), (PanelView{Text("cmdCheckVersion_yes"), Tone::Success, true, true, false}));
    } else {
      EXPECT_EQ(View(), kHidden);
    }
  }
}

// Later puts the panel away; a language change while it shows follows the
// language.
TEST_F(VersionPanelTest, LaterPutsThePanelAwayAndItsTextFollowsTheLanguage) {
  Start();
  Connected();
  Data(kNewer);
  fake->texts.SetLanguage("Français");
  fake->panel.Relabel();
  EXPECT_EQ(panel().message, fake->texts.GetText("cmdCheckVersion_yes", "Français"));
  EXPECT_NE(panel().message, fake->texts.GetText("cmdCheckVersion_yes", "English"));
  fake->panel.PutAway();
  EXPECT_FALSE(panel().shown);
  fake->panel.Relabel();
  EXPECT_FALSE(panel().shown) << "a language change brings back nothing";
}

struct Snapshot {
  PanelView panel;  // with whether the time-out runs
  int closes;
  std::size_t changes, logged, connects, sent;
  bool operator==(const Snapshot&) const = default;
};

// Only the first ending counts: whatever arrives afterwards changes nothing.
TEST_F(VersionPanelTest, TheCheckEndsExactlyOnce) {
  const auto snapshot = [this] {
    return Snapshot{View(), socket().closes, atChange.size(), fake->system.logLines.size(), socket().connects.size(),
                    socket().sent.size()};
  };
  const std::vector<std::pair<const char*, std::function<void()>>> endings = {
      {"first block without markers", [this] { Data("HTTP/1.0 200 OK\r\n\r\n<html>"); }},
      {"newer version", [this] { Data(kNewer); }},
      {"socket error", [this] { SocketError(); }},
      {"time-out", [this] { Tick(); }},
  };
  const std::vector<std::pair<const char*, std::function<void()>>> lateEvents = {
      {"second block with a newer version", [this] { Data(kNewer); }},
      {"late tick", [this] { Tick(); }},
      {"late error", [this] { SocketError(); }},
      {"late connect", [this] { Connected(); }},
  };
  for (const auto& [endingName, end] : endings) {
    SCOPED_TRACE(endingName);
    Reset();
    Start();
    Connected();
    end();
    const Snapshot ended = snapshot();
    EXPECT_FALSE(ended.panel.waiting);
    EXPECT_EQ(ended.closes, 1);
    EXPECT_EQ(ended.logged, 1u);
    for (const auto& [lateName, late] : lateEvents) {
      SCOPED_TRACE(lateName);
      late();
      EXPECT_EQ(snapshot(), ended);
    }
  }
}

// A URL not built from the site address cannot be reached; it reads as no
// reply, in the log.
TEST_F(VersionPanelTest, AnUnusableUrlEndsAsNoReply) {
  for (const char* url : {"vantreo.example.org/current_version.php", "http://vantreo.example.org:web/"}) {
    SCOPED_TRACE(url);
    Reset();
    socket().closed = false;
    Start(url);
    EXPECT_TRUE(socket().connects.empty());
    EXPECT_TRUE(socket().closed);
    EXPECT_FALSE(panel().waiting);
    EXPECT_EQ(View(), kHidden);
    EXPECT_EQ(fake->system.logLines, std::vector<std::string>{"version check: no reply from the project site"});
  }
}

// The panel covers the whole tab control, in the tall window as in the small.
TEST(VersionPanelLayout, ThePanelCoversTheTabControlAtEveryHeight) {
  for (std::size_t files : {0u, 1u, 5u}) {
    const MainWindowLayout layout = FitWindowToQueue(files);
    EXPECT_EQ(layout.frameCheckVersion, layout.tabMain) << files;
  }
}

TEST(VersionPanelDownload, TheDownloadButtonOpensTheDownloadPageAndClosesTheWindow) {
  ProgramFolder folder;
  FakeWindow window;
  window.system.programFolder = folder.path();
  window.settings.values = {{"Language", "English"}, {"SiteBaseUrl", "http://127.0.0.1:8081/"}};
  window.controller.StartUp();
  window.controller.versionCheck().Connected();
  window.controller.versionCheck().DataArrived(kNewer);
  ASSERT_TRUE(window.controller.state().versionPanel.offerDownload);
  window.controller.GetNewVersion();
  EXPECT_EQ(window.desktop.urls, std::vector<std::string>{"http://127.0.0.1:8081/Download"});
  EXPECT_EQ(window.desktop.closeRequests, 1);
}

// The option turns the check off: nothing connects at start.
TEST(VersionCheckOption, UntickedNothingIsAskedAtStart) {
  for (const char* stored : {"0", "1"}) {
    SCOPED_TRACE(stored);
    ProgramFolder folder;
    FakeWindow window;
    window.system.programFolder = folder.path();
    window.settings.values = {{"Language", "English"}, {"optCheckVersion", stored}};
    window.controller.StartUp();
    EXPECT_EQ(window.socket.connects.size(), std::string(stored) == "1" ? 1u : 0u);
  }
}

}  // namespace
}  // namespace vantreo::test
