// The version check on its panel, driven by the socket's and the time-out's
// events as they reach the check: each outcome, the moment it is shown, and a
// check that ends exactly once.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ui_fakes.h"
#include "ui/main_window/captions.h"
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

  // A fresh run, as the start-up leaves it just before it starts the check;
  // the cleared title tells whether the check applied the captions again.
  void Reset() {
    fake = std::make_unique<Parts>();
    atChange.clear();
    partsAtChange.clear();
    atPause.clear();
    LoadDeliveredTexts(fake->texts, "English");
    ApplyCaptions(fake->state, fake->texts);
    fake->panel.ShowChecking();
    fake->state.texts.title.clear();
    fake->desktop.onPause = [this] { atPause.push_back(View()); };
  }

  // The panel on the main window's state and the check it shows.
  struct Parts {
    MainWindowState state;
    TextLookup texts;
    FakeDesktop desktop;
    FakeSocket socket;
    std::function<void(WindowParts)> changed = [](WindowParts) {};
    VersionPanel panel{state, texts, desktop, [this](WindowParts parts) { changed(parts); }};
    VersionCheck check{socket, panel};
  };

  FakeSocket& socket() { return fake->socket; }
  MainWindowState& state() { return fake->state; }
  const VersionPanelLooks& panel() { return fake->state.versionPanel; }
  std::string Text(const std::string& key) { return fake->texts.GetText(key); }
  PanelView View() { return {panel().message, panel().tone, panel().shown, panel().offerDownload, panel().waiting}; }
  // The panel as the check leaves it before its outcome: the time-out
  // started, then stopped at the end.
  std::vector<PanelView> Waited() {
    const PanelView checking{Text("cmdCheckVersion_ing"), Tone::Normal, true, false, true};
    PanelView stopped = checking;
    stopped.waiting = false;
    return {checking, stopped};
  }

  // Every change is recorded as the Qt layer would draw it.
  void Start(const std::string& url = kUrl) {
    fake->changed = [this](WindowParts parts) {
      atChange.push_back(View());
      partsAtChange.push_back(parts);
    };
    fake->check.Start(url, "0.74");
  }
  void Connected() { fake->check.Connected(); }
  void Data(const std::string& text) { fake->check.DataArrived(text); }
  void SocketError() { fake->check.Failed(); }
  void Tick() { fake->check.TimedOut(); }

  // Applying the captions writes the window title, which Reset cleared.
  bool CaptionsApplied() { return state().texts.title == Text("frmCaption"); }

  std::unique_ptr<Parts> fake;
  std::vector<PanelView> atChange, atPause;
  std::vector<WindowParts> partsAtChange;
};

TEST_F(VersionPanelTest, TheStartUpLeavesThePanelCheckingOverTheTabs) {
  EXPECT_TRUE(panel().shown);
  const MainWindowLayout layout = LayoutForQueue(state().queue.rows.size());
  EXPECT_EQ(layout.frameCheckVersion.top, layout.tabMain.top);
  EXPECT_EQ(panel().message, Text("cmdCheckVersion_ing"));
  EXPECT_FALSE(panel().offerDownload);
  EXPECT_EQ(panel().tone, Tone::Normal);
}

// The Qt layer runs timerCheckVersion while the panel says it waits; it
// learns of each change as a change of the panel.
TEST_F(VersionPanelTest, TimerCheckVersionFollowsTheTimeOut) {
  Start();
  EXPECT_TRUE(panel().waiting) << "the time-out covers the connection too";
  ASSERT_EQ(partsAtChange.size(), 1u);
  EXPECT_TRUE(partsAtChange[0].Has(WindowPart::VersionPanel));
  Connected();
  EXPECT_TRUE(panel().waiting);
  EXPECT_FALSE(socket().sent.empty());
  Data(kEqual);
  EXPECT_FALSE(panel().waiting);
  ASSERT_GE(partsAtChange.size(), 2u);
  EXPECT_EQ(atChange[1], Waited()[1]);
  EXPECT_TRUE(partsAtChange[1].Has(WindowPart::VersionPanel));
}

enum class Ending { NewerData, EqualData, OlderData, NoMarkers, MinusOne, SocketError, TimeOut, ErrorBeforeConnect };

struct OutcomeCase {
  const char* name;
  Ending ending;
  const char* messageKey;
  Tone tone;
  bool panelStays;
};

const std::vector<OutcomeCase> kOutcomes = {
    {"newer version", Ending::NewerData, "cmdCheckVersion_yes", Tone::Success, true},
    {"same version", Ending::EqualData, "cmdCheckVersion_no", Tone::Success, false},
    {"older version", Ending::OlderData, "cmdCheckVersion_no", Tone::Success, false},
    {"reply without markers", Ending::NoMarkers, "cmdCheckVersion_no", Tone::Success, false},
    {"reply of exactly -1", Ending::MinusOne, "cmdCheckVersion_nointernet", Tone::Failure, false},
    {"socket error while waiting", Ending::SocketError, "cmdCheckVersion_nointernet", Tone::Failure, false},
    {"no data in time", Ending::TimeOut, "cmdCheckVersion_nointernet", Tone::Failure, false},
    {"connection refused", Ending::ErrorBeforeConnect, "cmdCheckVersion_nointernet", Tone::Failure, false},
};

TEST_F(VersionPanelTest, EachOutcomeOnThePanel) {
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
    const PanelView outcome{Text(c.messageKey), c.tone, true, c.panelStays, false};
    std::vector<PanelView> drawn = Waited();
    drawn.push_back(outcome);
    if (c.panelStays) {
      // The message and the download button stay; nothing pauses.
      EXPECT_EQ(View(), outcome);
      EXPECT_EQ(atChange, drawn);
      EXPECT_TRUE(fake->desktop.pauses.empty());
      EXPECT_FALSE(CaptionsApplied());
    } else {
      // Drawn first and shown for 1500 ms, then the captions return and the panel goes.
      ASSERT_EQ(atPause.size(), 1u);
      EXPECT_EQ(atPause[0], outcome);
      EXPECT_EQ(fake->desktop.pauses, std::vector<int>{1500});
      EXPECT_TRUE(CaptionsApplied());
      const PanelView after{Text(c.messageKey), Tone::Normal, false, false, false};
      EXPECT_EQ(View(), after);
      drawn.push_back(after);
      EXPECT_EQ(atChange, drawn) << "the outcome is drawn before the pause";
      ASSERT_EQ(partsAtChange.size(), drawn.size());
      EXPECT_TRUE(partsAtChange.back().Has(WindowPart::Texts)) << "the returning captions are drawn";
    }
    for (const WindowParts& parts : partsAtChange) EXPECT_TRUE(parts.Has(WindowPart::VersionPanel));
  }
}

// A language change after a newer version was found: the button goes and the
// colour returns, the panel and its message stay.
TEST_F(VersionPanelTest, LaterCaptionsAfterANewerVersionKeepThePanel) {
  Start();
  Connected();
  Data(kNewer);
  ApplyCaptions(state(), fake->texts);
  EXPECT_TRUE(panel().shown);
  EXPECT_EQ(panel().message, Text("cmdCheckVersion_yes"));
  EXPECT_FALSE(panel().offerDownload);
  EXPECT_EQ(panel().tone, Tone::Normal);
}

TEST_F(VersionPanelTest, OutcomeTextsFollowTheLanguage) {
  const std::pair<std::function<void()>, const char*> endings[] = {
      {[this] { Data(kEqual); }, "cmdCheckVersion_no"},
      {[this] { Data(kNewer); }, "cmdCheckVersion_yes"},
      {[this] { SocketError(); }, "cmdCheckVersion_nointernet"},
  };
  for (const auto& [end, key] : endings) {
    SCOPED_TRACE(key);
    Reset();
    fake->texts.SetLanguage("Français");
    Start();
    Connected();
    end();
    // The first change after the time-out's two shows the outcome.
    const std::size_t outcome = Waited().size();
    ASSERT_GT(atChange.size(), outcome);
    EXPECT_EQ(atChange[outcome].message, fake->texts.GetText(key, "Français"));
    EXPECT_NE(atChange[outcome].message, fake->texts.GetText(key, "English"));
  }
  // The captions that return after the pause are French too.
  EXPECT_EQ(state().texts.title, fake->texts.GetText("frmCaption", "Français"));
}

struct Snapshot {
  PanelView panel;  // with whether the time-out runs
  int closes;
  std::size_t changes, pauses, connects, sent;
  bool operator==(const Snapshot&) const = default;
};

// Only the first ending counts: whatever arrives afterwards changes nothing.
TEST_F(VersionPanelTest, TheCheckEndsExactlyOnce) {
  const auto snapshot = [this] {
    return Snapshot{View(), socket().closes, atChange.size(), fake->desktop.pauses.size(), socket().connects.size(),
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
    for (const auto& [lateName, late] : lateEvents) {
      SCOPED_TRACE(lateName);
      late();
      EXPECT_EQ(snapshot(), ended);
    }
  }
}

// A connection that never comes (a firewall) ends as no reply when the time
// is up, like a site that does not answer.
TEST_F(VersionPanelTest, ATickBeforeTheConnectionEndsTheCheckAsNoReply) {
  Start();
  Tick();
  ASSERT_EQ(atPause.size(), 1u);
  EXPECT_EQ(atPause[0], (PanelView{Text("cmdCheckVersion_nointernet"), Tone::Failure, true, false, false}));
  EXPECT_FALSE(panel().shown);
  EXPECT_TRUE(socket().closed);
}

// A URL not built from the site address cannot be reached; it reads as no reply.
TEST_F(VersionPanelTest, AnUnusableUrlEndsAsNoReply) {
  for (const char* url : {"vantreo.example.org/current_version.php", "http://vantreo.example.org:web/"}) {
    SCOPED_TRACE(url);
    Reset();
    socket().closed = false;

    Start(url);

    EXPECT_TRUE(socket().connects.empty());
    EXPECT_TRUE(socket().closed);
    EXPECT_FALSE(panel().waiting);
    ASSERT_EQ(atPause.size(), 1u);
    EXPECT_EQ(atPause[0], (PanelView{Text("cmdCheckVersion_nointernet"), Tone::Failure, true, false, false}));
    EXPECT_EQ(fake->desktop.pauses, std::vector<int>{1500});
    EXPECT_FALSE(panel().shown);
  }
}

TEST(VersionPanelDownload, TheDownloadButtonOpensTheDownloadPageAndClosesTheWindow) {
  ProgramFolder folder;
  FakeWindow window;
  window.system.programFolder = folder.path();
  window.settings.values = {{"Language", "English"}, {"SiteBaseUrl", "http://127.0.0.1:8081/"}};
  window.controller.Load();
  window.controller.versionCheck().Connected();
  window.controller.versionCheck().DataArrived(kNewer);
  ASSERT_TRUE(window.controller.state().versionPanel.offerDownload);
  window.controller.GetNewVersion();
  EXPECT_EQ(window.desktop.urls, std::vector<std::string>{"http://127.0.0.1:8081/Download"});
  EXPECT_EQ(window.desktop.closeRequests, 1);
}

}  // namespace
}  // namespace vantreo::test
