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
#include "ui_harness.h"

namespace vantreo::test {
namespace {

constexpr const char* kUrl = "http://127.0.0.1:8081/current_version.php?version=0.74b";
constexpr const char* kNewer = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.80<=CURRENT_VERSION";
constexpr const char* kEqual = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.74<=CURRENT_VERSION";

// What the panel showed at a moment of the check.
struct PanelView {
  std::string caption;
  Colour colour;
  bool frameVisible;
  bool getNewVersionVisible;
  bool operator==(const PanelView&) const = default;
};

void PrintTo(const PanelView& v, std::ostream* out) {
  *out << "{'" << v.caption << "' " << ColourText(v.colour) << " frame=" << v.frameVisible
       << " button=" << v.getNewVersionVisible << "}";
}

class VersionPanelTest : public ::testing::Test {
 protected:
  VersionPanelTest() { Reset(); }

  // A fresh run, as the start-up leaves it just before it starts the check;
  // the cleared title tells whether the check applied the captions again.
  void Reset() {
    fake = std::make_unique<Parts>();
    atChange.clear();
    atPause.clear();
    LoadDeliveredTexts(fake->texts, "English");
    ApplyCaptions(fake->form, fake->texts);
    fake->panel.ShowChecking();
    fake->form.window.caption.clear();
    fake->desktop.onPause = [this] { atPause.push_back(View()); };
  }

  // The panel on the main window's looks and the check it shows.
  struct Parts {
    MainWindowModel form;
    TextLookup texts;
    FakeDesktop desktop;
    FakeSocket socket;
    std::function<void()> changed = [] {};
    VersionPanel panel{form, texts, desktop, [this] { changed(); }};
    VersionCheck check{socket, panel};
  };

  FakeSocket& socket() { return fake->socket; }
  MainWindowModel& form() { return fake->form; }
  std::string Text(const std::string& key) { return fake->texts.GetText(key); }
  PanelView View() {
    return {form().lblCheckVersion.caption, form().lblCheckVersion.foreColour, form().frameCheckVersion.visible,
            form().cmdGetNewVersion.visible};
  }

  void Start(const std::string& url = kUrl) {
    fake->changed = [this] { atChange.push_back(View()); };
    fake->check.Start(url, "0.74");
  }
  void Connected() { fake->check.Connected(); }
  void Data(const std::string& text) { fake->check.DataArrived(text); }
  void SocketError() { fake->check.Failed(); }
  void Tick() { fake->check.TimedOut(); }

  // Applying the captions writes the window title, which Reset cleared.
  bool CaptionsApplied() { return form().window.caption == Text("frmCaption"); }

  std::unique_ptr<Parts> fake;
  std::vector<PanelView> atChange, atPause;
};

TEST_F(VersionPanelTest, TheStartUpLeavesThePanelCheckingOverTheTabs) {
  EXPECT_TRUE(form().frameCheckVersion.visible);
  EXPECT_EQ(form().frameCheckVersion.top, 0);
  EXPECT_EQ(form().lblCheckVersion.caption, Text("cmdCheckVersion_ing"));
  EXPECT_FALSE(form().cmdGetNewVersion.visible);
}

TEST_F(VersionPanelTest, TimerCheckVersionFollowsTheTimeOut) {
  Start();
  EXPECT_TRUE(form().timerCheckVersion.enabled) << "the time-out covers the connection too";
  EXPECT_EQ(form().timerCheckVersion.interval, 2000);
  Connected();
  EXPECT_TRUE(form().timerCheckVersion.enabled);
  EXPECT_FALSE(socket().sent.empty());
  Data(kEqual);
  EXPECT_FALSE(form().timerCheckVersion.enabled);
}

enum class Ending { NewerData, EqualData, OlderData, NoMarkers, MinusOne, SocketError, TimeOut, ErrorBeforeConnect };

struct OutcomeCase {
  const char* name;
  Ending ending;
  const char* captionKey;
  Colour colour;
  bool panelStays;
};

const std::vector<OutcomeCase> kOutcomes = {
    {"newer version", Ending::NewerData, "cmdCheckVersion_yes", kGreen, true},
    {"same version", Ending::EqualData, "cmdCheckVersion_no", kGreen, false},
    {"older version", Ending::OlderData, "cmdCheckVersion_no", kGreen, false},
    {"reply without markers", Ending::NoMarkers, "cmdCheckVersion_no", kGreen, false},
    {"reply of exactly -1", Ending::MinusOne, "cmdCheckVersion_nointernet", kRed, false},
    {"socket error while waiting", Ending::SocketError, "cmdCheckVersion_nointernet", kRed, false},
    {"no data in time", Ending::TimeOut, "cmdCheckVersion_nointernet", kRed, false},
    {"connection refused", Ending::ErrorBeforeConnect, "cmdCheckVersion_nointernet", kRed, false},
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

    EXPECT_FALSE(form().timerCheckVersion.enabled);
    EXPECT_TRUE(socket().closed);
    EXPECT_EQ(socket().closes, 1);
    const PanelView outcome{Text(c.captionKey), c.colour, true, c.panelStays};
    if (c.panelStays) {
      // The message and the download button stay; nothing pauses.
      EXPECT_EQ(View(), outcome);
      EXPECT_EQ(atChange, std::vector<PanelView>{outcome});
      EXPECT_TRUE(fake->desktop.pauses.empty());
      EXPECT_FALSE(CaptionsApplied());
    } else {
      // Drawn first and shown for 1500 ms, then the captions return and the panel goes.
      ASSERT_EQ(atPause.size(), 1u);
      EXPECT_EQ(atPause[0], outcome);
      ASSERT_EQ(atChange.size(), 2u);
      EXPECT_EQ(atChange[0], outcome) << "drawn before the pause";
      EXPECT_EQ(fake->desktop.pauses, std::vector<int>{1500});
      EXPECT_TRUE(CaptionsApplied());
      const PanelView after{Text(c.captionKey), Colour::ButtonText(), false, false};
      EXPECT_EQ(View(), after);
      EXPECT_EQ(atChange[1], after);
    }
  }
}

// A language change after a newer version was found: the button goes and the
// colour returns, the panel and its message stay.
TEST_F(VersionPanelTest, LaterCaptionsAfterANewerVersionKeepThePanel) {
  Start();
  Connected();
  Data(kNewer);
  ApplyCaptions(form(), fake->texts);
  EXPECT_TRUE(form().frameCheckVersion.visible);
  EXPECT_EQ(form().lblCheckVersion.caption, Text("cmdCheckVersion_yes"));
  EXPECT_FALSE(form().cmdGetNewVersion.visible);
  EXPECT_EQ(form().lblCheckVersion.foreColour, Colour::ButtonText());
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
    ASSERT_FALSE(atChange.empty());
    EXPECT_EQ(atChange[0].caption, fake->texts.GetText(key, "Français"));
    EXPECT_NE(atChange[0].caption, fake->texts.GetText(key, "English"));
  }
  // The captions that return after the pause are French too.
  EXPECT_EQ(form().window.caption, fake->texts.GetText("frmCaption", "Français"));
}

struct Snapshot {
  PanelView panel;
  bool timer;
  int closes;
  std::size_t changes, pauses, connects, sent;
  bool operator==(const Snapshot&) const = default;
};

// Only the first ending counts: whatever arrives afterwards changes nothing.
TEST_F(VersionPanelTest, TheCheckEndsExactlyOnce) {
  const auto snapshot = [this] {
    return Snapshot{View(),          form().timerCheckVersion.enabled, socket().closes,
                    atChange.size(), fake->desktop.pauses.size(),     socket().connects.size(),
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
    EXPECT_FALSE(ended.timer);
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
  EXPECT_EQ(atPause[0], (PanelView{Text("cmdCheckVersion_nointernet"), kRed, true, false}));
  EXPECT_FALSE(form().frameCheckVersion.visible);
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
    EXPECT_FALSE(form().timerCheckVersion.enabled);
    ASSERT_EQ(atPause.size(), 1u);
    EXPECT_EQ(atPause[0], (PanelView{Text("cmdCheckVersion_nointernet"), kRed, true, false}));
    EXPECT_EQ(fake->desktop.pauses, std::vector<int>{1500});
    EXPECT_FALSE(form().frameCheckVersion.visible);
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
  ASSERT_TRUE(window.controller.looks().cmdGetNewVersion.visible);
  window.controller.GetNewVersion();
  EXPECT_EQ(window.desktop.urls, std::vector<std::string>{"http://127.0.0.1:8081/Download"});
  EXPECT_EQ(window.desktop.closeRequests, 1);
}

}  // namespace
}  // namespace vantreo::test
