// The version check as the window's events drive it, with recording fakes of
// the socket and the desktop: the request on the wire, each outcome on the
// panel, and a check that ends exactly once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lang/captions.h"
#include "lang/text_lookup.h"
#include "tests/support/fake_ports.h"
#include "web/version_check.h"
#include "window/form1_events.h"

namespace vantreo {
namespace {

// The tests play the part of the network and the clock: Start begins a check, and Connected, Data,
// SocketError and Tick then hand the window's events to Form1Events one at a time. The check
// writes its result into the form inside p_ and its calls into the socket and desktop fakes, where
// the assertions read them. An ordinary run goes Start, Connected, then one ending event. The
// fixture's state is shared within a test, so a test that runs several checks calls Reset before
// each further one.
constexpr const char* kBase = "http://127.0.0.1:8081/";
// 0.80 is above and 0.74 equal to the ProgramVersion that Reset sets, so a change there needs new
// replies here.
constexpr const char* kNewer = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.80<=CURRENT_VERSION";
constexpr const char* kEqual = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.74<=CURRENT_VERSION";

// What the panel showed at a moment of the check.
struct PanelView {
  std::string caption;
  Colour colour;
  bool frameVisible;
  bool getNewVersionVisible;
};

// Records the panel whenever the check repaints or pauses, so the outcome can
// be seen even though ApplyCaptions resets the label afterwards.
class ViewingDesktop : public testing::FakeDesktop {
 public:
  // Keeps a reference, so a view shows the form as it is at the moment of the call.
  explicit ViewingDesktop(Program& p) : p_(p) {}
  std::vector<PanelView> atRepaint, atSleep;
  void RepaintNow() override {
    // The base fake still does its own recording, which the tests read through repaints and
    // sleeps.
    FakeDesktop::RepaintNow();
    atRepaint.push_back(View());
  }
  void Sleep(int milliseconds) override {
    FakeDesktop::Sleep(milliseconds);
    atSleep.push_back(View());
  }

 private:
  // The values are copied in the order of PanelView's fields; later changes to the form do not
  // reach a stored view.
  PanelView View() const {
    return {p_.form.lblCheckVersion.caption, p_.form.lblCheckVersion.foreColour, p_.form.frameCheckVersion.visible,
            p_.form.cmdGetNewVersion.visible};
  }
  Program& p_;
};

class VersionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  // A fresh program run with fresh fakes, as before startup starts the check.
  void Reset() {
    // Assigning keeps the object at its address, so the references held by desktop_ and events_
    // stay valid. It also wipes the ports, which is why they are wired again below.
    p_ = Program();
    ports_.socket = testing::FakeSocket();
    ports_.Attach(p_);
    // Must come after Attach, which would otherwise leave the plain fake desktop in place and the
    // views empty.
    p_.ports.desktop = &desktop_;
    p_.ports.runnerEvents = &events_;
    desktop_.atRepaint.clear();
    desktop_.atSleep.clear();
    desktop_.sleeps.clear();
    desktop_.repaints = 0;
    // Comes before any caption is looked up. A failure here leaves Reset alone; when SetUp made
    // the call, gtest then skips the test body.
    ASSERT_TRUE(LoadLanguageFile(p_.shared, VANTREO_SOURCE_DIR "/lang/Languages"));
    p_.shared.CurrentLanguage = "English";
    p_.shared.ProgramVersion = 0.74;
    p_.shared.SiteBaseUrl = kBase;
    // What startup shows before it starts the check; the cleared title tells
    // whether the check applied the captions again.
    ApplyCaptions(p_);
    p_.form.frameCheckVersion.visible = true;
    p_.form.lblCheckVersion.caption = Text("cmdCheckVersion_ing");
    // Must follow ApplyCaptions, or CaptionsApplied would be true before the check has done
    // anything.
    p_.form.window.caption.clear();
  }

  std::string Text(const std::string& key) { return GetText(p_.shared, key); }

  // The URL is built at this moment, so language, version, site address and decimal separator have
  // to be set before the call.
  void Start() { StartVersionCheck(p_, VersionCheckUrl(p_)); }
  void Connected() { events_.Dispatch("Winsock1", Event::Connect); }
  void Data(const std::string& text) {
    EventArgs args;
    args.text = text;
    events_.Dispatch("Winsock1", Event::DataArrival, args);
  }
  void SocketError() { events_.Dispatch("Winsock1", Event::Error); }
  // Raises the event even while the timer is disabled, so ignoring an untimely tick is up to the
  // check itself.
  void Tick() { events_.Dispatch("timerCheckVersion", Event::Timer); }

  // ApplyCaptions writes the window title, which the test cleared.
  bool CaptionsApplied() { return p_.form.window.caption == Text("frmCaption"); }

  // Declared first because desktop_ and events_ are built from it; members are constructed in this
  // order and destroyed in reverse.
  Program p_;
  testing::FakePorts ports_;
  ViewingDesktop desktop_{p_};
  Form1Events events_{p_};
};

TEST_F(VersionCheckTest, ConnectsToHostAndPortOfTheSiteAndSendsTheRequestOnce) {
  Start();
  ASSERT_EQ(ports_.socket.connects.size(), 1u);
  EXPECT_EQ(ports_.socket.connects[0], (std::pair<std::string, int>{"127.0.0.1", 8081}));
  // The request has to wait for the Connect event; at this point the connection has merely been
  // asked for.
  EXPECT_TRUE(ports_.socket.sent.empty());
  EXPECT_FALSE(p_.form.timerCheckVersion.enabled) << "the time-out covers only the wait for data";

  Connected();
  EXPECT_TRUE(p_.form.timerCheckVersion.enabled);
  // Comparing the whole text also shows that nothing was sent twice. The Host line carries no
  // port, although the connection goes to 8081.
  EXPECT_EQ(ports_.socket.sent,
            "GET /current_version.php?version=0.74b HTTP/1.0\r\n"
            "User-Agent: Vantreo/0.74\r\n"
            "Host: 127.0.0.1\r\n"
            "\r\n");
}

TEST_F(VersionCheckTest, DefaultPortAndRootPath) {
  // With neither port nor path in the URL, the port becomes 80 and the request asks for "/".
  StartVersionCheck(p_, "http://vantreo.example.org");
  ASSERT_EQ(ports_.socket.connects.size(), 1u);
  EXPECT_EQ(ports_.socket.connects[0], (std::pair<std::string, int>{"vantreo.example.org", 80}));
  Connected();
  EXPECT_EQ(ports_.socket.sent, "GET / HTTP/1.0\r\nUser-Agent: Vantreo/0.74\r\nHost: vantreo.example.org\r\n\r\n");
}

// The version goes out as the locale writes it; the reply is read with a point.
TEST_F(VersionCheckTest, DecimalCommaLocaleInTheRequestPointInTheReply) {
  // Set before Start, since both the URL and the User-Agent line take the separator from the
  // system port.
  ports_.system.decimalSeparator = ',';
  EXPECT_EQ(VersionText(p_), "0,74");
  EXPECT_EQ(VersionCheckUrl(p_), std::string(kBase) + "current_version.php?version=0,74b");

  Start();
  Connected();
  EXPECT_EQ(ports_.socket.sent,
            "GET /current_version.php?version=0,74b HTTP/1.0\r\n"
            "User-Agent: Vantreo/0,74\r\n"
            "Host: 127.0.0.1\r\n"
            "\r\n");

  // The reply says 0.80 with a point while the locale uses a comma; the button appears because it
  // is still read as more than 0.74.
  Data(kNewer);
  EXPECT_TRUE(p_.form.cmdGetNewVersion.visible);
  EXPECT_EQ(p_.form.lblCheckVersion.caption, Text("cmdCheckVersion_yes"));
}

TEST_F(VersionCheckTest, AnOpenSocketIsClosedBeforeConnecting) {
  // The fake starts out closed, so an open socket has to be set up by hand.
  ports_.socket.closed = false;
  Start();
  EXPECT_EQ(ports_.socket.closes, 1);
  EXPECT_EQ(ports_.socket.connects.size(), 1u);

  Reset();
  Start();
  EXPECT_EQ(ports_.socket.closes, 0) << "a closed socket is not closed again";
}

// SocketError and ErrorBeforeConnect raise the same event; they differ in whether Connected came
// first, and so in whether the time-out was running.
enum class Ending { NewerData, EqualData, OlderData, NoMarkers, MinusOne, SocketError, TimeOut, ErrorBeforeConnect };

struct OutcomeCase {
  const char* name;
  Ending ending;
  const char* captionKey;
  Colour colour;
  bool panelStays;
};

// Green means a reply came, even one without a version in it, which counts as no newer version.
// Red stands for no reply, and a text of exactly -1 is treated the same way.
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

TEST_F(VersionCheckTest, EachOutcomeOnThePanel) {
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

    EXPECT_FALSE(p_.form.timerCheckVersion.enabled);
    EXPECT_TRUE(ports_.socket.closed);
    // The fresh socket was closed at Start, so this one close belongs to the ending.
    EXPECT_EQ(ports_.socket.closes, 1);
    const PanelView expected{Text(c.captionKey), c.colour, true, c.panelStays};
    if (c.panelStays) {
      // The message and the download button stay; nothing pauses.
      EXPECT_EQ(p_.form.lblCheckVersion.caption, expected.caption);
      EXPECT_EQ(p_.form.lblCheckVersion.foreColour, expected.colour);
      EXPECT_TRUE(p_.form.frameCheckVersion.visible);
      EXPECT_TRUE(p_.form.cmdGetNewVersion.visible);
      EXPECT_TRUE(desktop_.sleeps.empty());
      // Applying the captions would hide the download button and reset the colour, so this outcome
      // must leave them alone.
      EXPECT_FALSE(CaptionsApplied());
    } else {
      // Drawn first, shown for 1500 ms, then the captions return and the panel goes.
      ASSERT_EQ(desktop_.atRepaint.size(), 1u);
      ASSERT_EQ(desktop_.atSleep.size(), 1u);
      // The same view at both moments shows that the message was set before the repaint and stood
      // unchanged when the pause began.
      for (const PanelView& view : {desktop_.atRepaint[0], desktop_.atSleep[0]}) {
        EXPECT_EQ(view.caption, expected.caption);
        EXPECT_EQ(view.colour, expected.colour);
        EXPECT_TRUE(view.frameVisible);
        EXPECT_FALSE(view.getNewVersionVisible);
      }
      EXPECT_EQ(desktop_.sleeps, std::vector<int>{1500});
      EXPECT_TRUE(CaptionsApplied());
      EXPECT_FALSE(p_.form.frameCheckVersion.visible);
      EXPECT_FALSE(p_.form.cmdGetNewVersion.visible);
      EXPECT_EQ(p_.form.lblCheckVersion.foreColour, Colour::ButtonText());
      // ApplyCaptions gives the label its colour back but leaves its text, so the hidden panel
      // still holds the outcome.
      EXPECT_EQ(p_.form.lblCheckVersion.caption, expected.caption);
    }
  }
}

// A language change after a newer version was found: the button goes and the
// colour returns, the panel and its message stay.
TEST_F(VersionCheckTest, LaterCaptionsAfterANewerVersionKeepThePanel) {
  Start();
  Connected();
  Data(kNewer);
  // Called directly with the language still English, so the message can be compared with the same
  // text as before.
  ApplyCaptions(p_);
  EXPECT_TRUE(p_.form.frameCheckVersion.visible);
  EXPECT_EQ(p_.form.lblCheckVersion.caption, Text("cmdCheckVersion_yes"));
  EXPECT_FALSE(p_.form.cmdGetNewVersion.visible);
  EXPECT_EQ(p_.form.lblCheckVersion.foreColour, Colour::ButtonText());
}

TEST_F(VersionCheckTest, OutcomeTextsFollowTheLanguage) {
  // The captions were applied in English during SetUp; the outcome text must therefore be looked
  // up when the check ends.
  p_.shared.CurrentLanguage = "Français";
  Start();
  Connected();
  Data(kEqual);
  EXPECT_EQ(desktop_.atRepaint.at(0).caption, GetText(p_.shared, "cmdCheckVersion_no", "Français"));
  // Guards the line above: if both languages had the same text, that comparison would prove
  // nothing.
  EXPECT_NE(desktop_.atRepaint.at(0).caption, GetText(p_.shared, "cmdCheckVersion_no", "English"));
}

struct Snapshot {
  std::string reply, caption;
  Colour colour;
  bool frame, button, timer;
  int closes, repaints;
  std::size_t sleeps, connects, sent;
  // Compares each field, so a field added here is checked at once, but it must also be filled in
  // the same position in the snapshot lambda.
  bool operator==(const Snapshot&) const = default;
};

// Only the first ending counts: whatever arrives afterwards changes nothing.
TEST_F(VersionCheckTest, TheCheckEndsExactlyOnce) {
  const auto snapshot = [this] {
    return Snapshot{p_.versionCheck.VersionCheckReply, p_.form.lblCheckVersion.caption,
                    p_.form.lblCheckVersion.foreColour, p_.form.frameCheckVersion.visible,
                    p_.form.cmdGetNewVersion.visible, p_.form.timerCheckVersion.enabled, ports_.socket.closes,
                    desktop_.repaints, desktop_.sleeps.size(), ports_.socket.connects.size(),
                    ports_.socket.sent.size()};
  };
  const std::vector<std::pair<const char*, std::function<void()>>> endings = {
      {"first block without markers", [this] { Data("HTTP/1.0 200 OK\r\n\r\n<html>"); }},
      {"newer version", [this] { Data(kNewer); }},
      {"socket error", [this] { SocketError(); }},
      {"time-out", [this] { Tick(); }},
  };
  // Each would leave a trace if it were handled: a button, another pause or close, or a longer
  // sent text from a second request.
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
    // There is no Reset between late events, so they pile up on one ended check: four endings with
    // four events each give sixteen comparisons.
    for (const auto& [lateName, late] : lateEvents) {
      SCOPED_TRACE(lateName);
      late();
      EXPECT_EQ(snapshot(), ended);
    }
  }
}

TEST_F(VersionCheckTest, ATickBeforeTheConnectionIsIgnored) {
  Start();
  // The timer is not enabled yet, and the connection attempt must go on: no pause, panel still
  // shown, socket still open.
  Tick();
  EXPECT_TRUE(desktop_.sleeps.empty());
  EXPECT_TRUE(p_.form.frameCheckVersion.visible);
  EXPECT_FALSE(ports_.socket.closed);
}

// A URL not built from the site address cannot be reached; it reads as no reply.
TEST_F(VersionCheckTest, AnUnusableUrlEndsAsNoReply) {
  for (const char* url : {"vantreo.example.org/current_version.php", "http://vantreo.example.org:web/"}) {
    SCOPED_TRACE(url);
    Reset();
    // Opened beforehand so that the closed socket seen below can only come from the check.
    ports_.socket.closed = false;

    // No event is dispatched afterwards, so the whole ending, pause included, happens inside this
    // call.
    StartVersionCheck(p_, url);

    EXPECT_TRUE(ports_.socket.connects.empty());
    EXPECT_TRUE(ports_.socket.closed);
    EXPECT_FALSE(p_.form.timerCheckVersion.enabled);
    EXPECT_EQ(p_.versionCheck.VersionCheckReply, kNoReply);
    ASSERT_EQ(desktop_.atRepaint.size(), 1u);
    EXPECT_EQ(desktop_.atRepaint[0].caption, Text("cmdCheckVersion_nointernet"));
    EXPECT_EQ(desktop_.atRepaint[0].colour, kRed);
    EXPECT_EQ(desktop_.sleeps, std::vector<int>{1500});
    EXPECT_FALSE(p_.form.frameCheckVersion.visible);
  }
}

}  // namespace
}  // namespace vantreo
