// The version check as the socket's events and the time-out drive it, with a
// recording socket and listener: the request on the wire, each outcome, and a
// check that ends exactly once.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/version_check/version_check.h"
#include "support/core_fakes.h"

namespace vantreo {

// Drives a version check by hand, calling the events a socket and a timer would deliver, and
// watches the effects through a fake socket and a recording listener. A check goes from start to
// connection, request and reply; the first reply, error or time-out ends it with one outcome,
// stops the time-out and closes the socket. Later events must leave all of that unchanged.
inline void PrintTo(VersionOutcome outcome, std::ostream* out) {
  // googletest finds this function through the namespace of the enum, so it has to stay outside
  // the unnamed namespace for failure messages to show these names.
  switch (outcome) {
    case VersionOutcome::NoReply: *out << "NoReply"; break;
    case VersionOutcome::Newer: *out << "Newer"; break;
    case VersionOutcome::NotNewer: *out << "NotNewer"; break;
  }
}

namespace {

constexpr const char* kBase = "http://127.0.0.1:8081/";
// Read against the running version 0.74 used by the tests, 0.80 is newer and the 0.74 of the next
// reply is equal.
constexpr const char* kNewer = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.80<=CURRENT_VERSION";
constexpr const char* kEqual = "HTTP/1.1 200 OK\r\n\r\nCURRENT_VERSION=>0.74<=CURRENT_VERSION";

class RecordingListener : public VersionCheckListener {
 public:
  bool timeoutRunning = false;
  // Keeps every call in order, so a time-out switched on or off twice shows up even when the final
  // state is right.
  std::vector<bool> timeoutChanges;
  std::vector<VersionOutcome> outcomes;

  void SetTimeoutRunning(bool running) override {
    timeoutRunning = running;
    timeoutChanges.push_back(running);
  }
  void ShowVersionCheckResult(VersionOutcome outcome) override { outcomes.push_back(outcome); }
};

class VersionCheckTest : public ::testing::Test {
 protected:
  // The same version text goes into the URL and into the check, which needs it for the User-Agent
  // line and for judging the reply.
  void Start(const std::string& versionText = "0.74") { check.StartVersionCheck(VersionCheckUrl(kBase, versionText), versionText); }

  test::FakeSocket socket;
  RecordingListener listener;
  // Declared after the socket and the listener it is given, so it is built after them and
  // destroyed before them.
  VersionCheck check{socket, listener};
};

TEST_F(VersionCheckTest, ConnectsToHostAndPortOfTheSiteAndSendsTheRequestOnce) {
  Start();
  ASSERT_EQ(socket.connects.size(), 1u);
  EXPECT_EQ(socket.connects[0], (std::pair<std::string, int>{"127.0.0.1", 8081}));
  // The request has to wait for Connected(); starting only opens the connection.
  EXPECT_TRUE(socket.sent.empty());
  EXPECT_TRUE(listener.timeoutRunning) << "the time-out covers the connection too";

  check.Connected();
  EXPECT_TRUE(listener.timeoutRunning);
  // The "b" after the version belongs to the query only, not to the User-Agent. Host names the
  // port because 8081 is not the default, and the empty line ends the request.
  EXPECT_EQ(socket.sent,
            "GET /current_version.php?version=0.74b HTTP/1.0\r\n"
            "User-Agent: Vantreo/0.74\r\n"
            "Host: 127.0.0.1:8081\r\n"
            "\r\n");
  EXPECT_TRUE(listener.outcomes.empty());
}

TEST_F(VersionCheckTest, DefaultPortAndRootPath) {
  // Without a port the check connects to 80 and leaves the port out of Host; without a path it
  // asks for "/".
  check.StartVersionCheck("http://vantreo.example.org", "0.74");
  ASSERT_EQ(socket.connects.size(), 1u);
  EXPECT_EQ(socket.connects[0], (std::pair<std::string, int>{"vantreo.example.org", 80}));
  check.Connected();
  EXPECT_EQ(socket.sent, "GET / HTTP/1.0\r\nUser-Agent: Vantreo/0.74\r\nHost: vantreo.example.org\r\n\r\n");
}

// The version goes out as the locale writes it; the reply is read with a point.
TEST_F(VersionCheckTest, DecimalCommaInTheRequestPointInTheReply) {
  Start("0,74");
  check.Connected();
  EXPECT_EQ(socket.sent,
            "GET /current_version.php?version=0,74b HTTP/1.0\r\n"
            "User-Agent: Vantreo/0,74\r\n"
            "Host: 127.0.0.1:8081\r\n"
            "\r\n");
  // The reply's 0.80 counts as newer although the running version was given as "0,74".
  check.DataArrived(kNewer);
  EXPECT_EQ(listener.outcomes, std::vector<VersionOutcome>{VersionOutcome::Newer});
}

TEST_F(VersionCheckTest, AnOpenSocketIsClosedBeforeConnecting) {
  // Stands for a connection still open from before; the fake starts out closed, as the next test
  // relies on.
  socket.closed = false;
  Start();
  EXPECT_EQ(socket.closes, 1);
  EXPECT_EQ(socket.connects.size(), 1u);
  EXPECT_FALSE(socket.closed) << "closed first, then connected";
}

TEST_F(VersionCheckTest, AClosedSocketIsNotClosedAgain) {
  Start();
  EXPECT_EQ(socket.closes, 0);
  EXPECT_EQ(socket.connects.size(), 1u);
}

// ErrorBeforeConnect is the one case that skips Connected(); it then fails through the same call
// as SocketError.
enum class Ending { NewerData, EqualData, OlderData, NoMarkers, MinusOne, SocketError, TimeOut, ErrorBeforeConnect };

TEST_F(VersionCheckTest, EachWayOfEndingGivesItsOutcome) {
  const struct {
    const char* name;
    Ending ending;
    VersionOutcome outcome;
  } cases[] = {
      {"newer version", Ending::NewerData, VersionOutcome::Newer},
      {"same version", Ending::EqualData, VersionOutcome::NotNewer},
      {"older version", Ending::OlderData, VersionOutcome::NotNewer},
      {"reply without markers", Ending::NoMarkers, VersionOutcome::NotNewer},
      {"reply of exactly -1", Ending::MinusOne, VersionOutcome::NoReply},
      {"socket error while waiting", Ending::SocketError, VersionOutcome::NoReply},
      {"no data in time", Ending::TimeOut, VersionOutcome::NoReply},
      {"connection refused", Ending::ErrorBeforeConnect, VersionOutcome::NoReply},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These hide the fixture's members of the same names, so that each case starts with empty
    // records and a fresh check.
    test::FakeSocket socket;
    RecordingListener listener;
    VersionCheck check(socket, listener);
    check.StartVersionCheck(VersionCheckUrl(kBase, "0.74"), "0.74");
    if (c.ending != Ending::ErrorBeforeConnect) check.Connected();
    switch (c.ending) {
      case Ending::NewerData: check.DataArrived(kNewer); break;
      case Ending::EqualData: check.DataArrived(kEqual); break;
      // The markers are found without any HTTP header in front of them. 0.6 is compared as a
      // number and is below 0.74.
      case Ending::OlderData: check.DataArrived("CURRENT_VERSION=>0.6<=CURRENT_VERSION"); break;
      // An answer without markers still counts as an answer: the outcome is NotNewer, not NoReply.
      case Ending::NoMarkers: check.DataArrived("HTTP/1.0 404 Not Found\r\n\r\n"); break;
      // The text "-1" as the entire reply is treated like a failed connection.
      case Ending::MinusOne: check.DataArrived("-1"); break;
      case Ending::SocketError:
      case Ending::ErrorBeforeConnect: check.Failed(); break;
      case Ending::TimeOut: check.TimedOut(); break;
    }
    // Comparing the whole list also fails when an outcome is reported twice.
    EXPECT_EQ(listener.outcomes, std::vector<VersionOutcome>{c.outcome});
    EXPECT_FALSE(listener.timeoutRunning);
    EXPECT_TRUE(socket.closed);
    EXPECT_EQ(socket.closes, 1);
  }
}

// Everything a check can change from outside, captured so that the state before and after a late
// event can be compared in one step.
struct Snapshot {
  std::vector<VersionOutcome> outcomes;
  std::vector<bool> timeoutChanges;
  bool timeoutRunning;
  bool closed;
  int closes;
  std::size_t connects;
  std::string sent;
  // The defaulted comparison covers each member, so a field added here is compared too, but the
  // snapshot lambda must fill it in the same position.
  bool operator==(const Snapshot&) const = default;
};

// Only the first ending counts: whatever arrives afterwards changes nothing.
TEST_F(VersionCheckTest, TheCheckEndsExactlyOnce) {
  using Event = std::function<void(VersionCheck&)>;
  const std::vector<std::pair<const char*, Event>> endings = {
      {"first block without markers", [](VersionCheck& c) { c.DataArrived("HTTP/1.0 200 OK\r\n\r\n<html>"); }},
      {"newer version", [](VersionCheck& c) { c.DataArrived(kNewer); }},
      {"socket error", [](VersionCheck& c) { c.Failed(); }},
      {"time-out", [](VersionCheck& c) { c.TimedOut(); }},
  };
  const std::vector<std::pair<const char*, Event>> lateEvents = {
      {"second block with a newer version", [](VersionCheck& c) { c.DataArrived(kNewer); }},
      {"late tick", [](VersionCheck& c) { c.TimedOut(); }},
      {"late error", [](VersionCheck& c) { c.Failed(); }},
      {"late connect", [](VersionCheck& c) { c.Connected(); }},
  };
  for (const auto& [endingName, end] : endings) {
    SCOPED_TRACE(endingName);
    test::FakeSocket socket;
    RecordingListener listener;
    VersionCheck check(socket, listener);
    // Captures by reference, so each call reads the state of that moment.
    const auto snapshot = [&] {
      return Snapshot{listener.outcomes, listener.timeoutChanges, listener.timeoutRunning, socket.closed,
                      socket.closes,     socket.connects.size(),  socket.sent};
    };
    check.StartVersionCheck(VersionCheckUrl(kBase, "0.74"), "0.74");
    check.Connected();
    end(check);
    const Snapshot ended = snapshot();
    EXPECT_EQ(ended.outcomes.size(), 1u);
    // Switched on once at the start and off once at the end, with no repeats.
    EXPECT_EQ(ended.timeoutChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(ended.closes, 1);
    // The late events follow one another on the same ended check, so each also meets whatever the
    // previous one might have disturbed.
    for (const auto& [lateName, late] : lateEvents) {
      SCOPED_TRACE(lateName);
      late(check);
      EXPECT_EQ(snapshot(), ended);
    }
  }
}

// A site behind a firewall that drops connection attempts never answers the
// connection: the time-out ends the check as no reply all the same.
TEST_F(VersionCheckTest, AConnectionThatNeverComesTimesOutAsNoReply) {
  Start();
  check.TimedOut();
  EXPECT_EQ(listener.outcomes, std::vector<VersionOutcome>{VersionOutcome::NoReply});
  EXPECT_TRUE(socket.closed);
  EXPECT_EQ(socket.closes, 1);
  EXPECT_FALSE(listener.timeoutRunning);
  // A connection that comes after all is not heard.
  check.Connected();
  check.DataArrived(kEqual);
  EXPECT_EQ(listener.outcomes, std::vector<VersionOutcome>{VersionOutcome::NoReply});
  // The late Connected() must not send the request either, since the check is already over.
  EXPECT_TRUE(socket.sent.empty());
}

// A URL not built from the site address cannot be reached; it reads as no reply.
TEST_F(VersionCheckTest, AnUnusableUrlEndsAsNoReply) {
  for (const char* url : {"vantreo.example.org/current_version.php", "http://vantreo.example.org:web/"}) {
    SCOPED_TRACE(url);
    test::FakeSocket socket;
    RecordingListener listener;
    VersionCheck check(socket, listener);
    // Open on purpose: even when no connection is attempted, the socket must end up closed.
    socket.closed = false;

    check.StartVersionCheck(url, "0.74");

    EXPECT_TRUE(socket.connects.empty());
    EXPECT_TRUE(socket.closed);
    EXPECT_TRUE(socket.sent.empty());
    EXPECT_FALSE(listener.timeoutRunning);
    // No event is delivered here, so the outcome is reported from within StartVersionCheck itself;
    // a listener has to be ready for it before that call returns.
    EXPECT_EQ(listener.outcomes, std::vector<VersionOutcome>{VersionOutcome::NoReply});
  }
}

}  // namespace
}  // namespace vantreo
