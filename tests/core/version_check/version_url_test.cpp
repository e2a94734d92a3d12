// The pure parts of the version check: the URL, taking host, port and path
// from it, the request, and judging a reply.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/version_check/version_check.h"

namespace vantreo {

// Runs tables of URLs and replies through the version check's functions, with no network involved.
// The address one function builds is fed to the parser, and parsed targets are fed to the request
// writer, so the joins between the steps are tested as well as the steps. The loops put a row's
// name or text into the failure output, since otherwise a failing row could not be told from its
// neighbours. GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the enum's
// own namespace; with it, a failed comparison prints an outcome's name.
inline void PrintTo(VersionOutcome outcome, std::ostream* out) {
  // With no default branch, a compiler that warns about unhandled enumerators can point here when
  // an outcome is added; a value without a case prints nothing.
  switch (outcome) {
    case VersionOutcome::NoReply: *out << "NoReply"; break;
    case VersionOutcome::Newer: *out << "Newer"; break;
    case VersionOutcome::NotNewer: *out << "NotNewer"; break;
  }
}

namespace {

// In a refused row only name, url and the null host are read, so its port and path are fillers.
struct UrlCase {
  const char* name;
  const char* url;
  const char* host;  // nullptr: the URL is refused
  // 80 when the URL names no port, whatever the scheme: the https row expects 80 as well.
  int port;
  const char* path;
};

const std::vector<UrlCase> kUrls = {
    {"plain site", "http://vantreo.example.org/current_version.php?version=0.74b", "vantreo.example.org", 80,
     "/current_version.php?version=0.74b"},
    {"site with port", "http://127.0.0.1:8080/current_version.php?version=0,74b", "127.0.0.1", 8080,
     "/current_version.php?version=0,74b"},
    {"site below a folder", "http://host.example:81/vantreo/current_version.php", "host.example", 81,
     "/vantreo/current_version.php"},
    {"nothing after the host", "http://vantreo.example.org", "vantreo.example.org", 80, "/"},
    {"port but no path", "http://vantreo.example.org:8000", "vantreo.example.org", 8000, "/"},
    {"colon only in the path", "http://host.example/a:b/c?x=1:2", "host.example", 80, "/a:b/c?x=1:2"},
    {"only the first :// counts", "http://host.example/?u=ftp://other", "host.example", 80, "/?u=ftp://other"},
    {"other scheme", "https://host.example/x", "host.example", 80, "/x"},
    {"lowest port", "http://h:1/", "h", 1, "/"},
    {"highest port", "http://h:65535/", "h", 65535, "/"},
    {"leading zeros", "http://h:0080/", "h", 80, "/"},
    {"IPv6 address with port", "http://[::1]:8080/current_version.php", "::1", 8080, "/current_version.php"},
    {"IPv6 address without port", "http://[2001:db8::7]/x", "2001:db8::7", 80, "/x"},
    {"IPv6 address and nothing after it", "http://[::1]", "::1", 80, "/"},
    {"bracket only in the path", "http://h:81/[a]:b", "h", 81, "/[a]:b"},
    {"no scheme", "vantreo.example.org/current_version.php", nullptr, 0, nullptr},
    {"unbracketed IPv6 address", "http://::1:8080/", nullptr, 0, nullptr},
    {"unclosed bracket", "http://[::1:8080/", nullptr, 0, nullptr},
    {"empty brackets", "http://[]:8080/", nullptr, 0, nullptr},
    {"text after the bracket", "http://[::1]8080/", nullptr, 0, nullptr},
    {"bad port after the bracket", "http://[::1]:x/", nullptr, 0, nullptr},
    {"empty port after the bracket", "http://[::1]:/", nullptr, 0, nullptr},
    {"empty", "", nullptr, 0, nullptr},
    {"no host", "http:///current_version.php", nullptr, 0, nullptr},
    {"nothing after the scheme", "http://", nullptr, 0, nullptr},
    {"port without host", "http://:8080/", nullptr, 0, nullptr},
    {"port not a number", "http://host.example:http/", nullptr, 0, nullptr},
    {"empty port", "http://host.example:/", nullptr, 0, nullptr},
    {"port with a tail", "http://host.example:80x/", nullptr, 0, nullptr},
    {"second colon", "http://host.example:80:81/", nullptr, 0, nullptr},
    {"negative port", "http://host.example:-1/", nullptr, 0, nullptr},
    {"signed port", "http://host.example:+80/", nullptr, 0, nullptr},
    {"blank in the port", "http://host.example: 80/", nullptr, 0, nullptr},
    {"port zero", "http://host.example:0/", nullptr, 0, nullptr},
    {"port too large", "http://host.example:65536/", nullptr, 0, nullptr},
    {"port far too large", "http://host.example:99999999999999999999/", nullptr, 0, nullptr},
};

TEST(ParseVersionCheckUrl, TakesHostPortAndPath) {
  for (const UrlCase& c : kUrls) {
    SCOPED_TRACE(c.name);
    const std::optional<VersionCheckTarget> target = ParseVersionCheckUrl(c.url);
    if (c.host == nullptr) {
      EXPECT_FALSE(target.has_value());
      // A refused URL has no target, and reading one from the empty optional below would be
      // undefined.
      continue;
    }
    // This must be an ASSERT because the next line dereferences the target; a failure here leaves
    // the whole test, so later rows do not run.
    ASSERT_TRUE(target.has_value());
    // The parentheses keep the preprocessor from taking the commas inside the braces as further
    // macro arguments.
    EXPECT_EQ(*target, (VersionCheckTarget{c.host, c.port, c.path}));
  }
}

// The version goes out as the locale writes it.
TEST(VersionCheckUrl, AsksForTheCurrentVersionBelowTheSite) {
  // The site's own trailing slash is the only one before the file name, and the "b" is added after
  // the version.
  EXPECT_EQ(VersionCheckUrl("http://vantreo.example.org/", "0.74"),
            "http://vantreo.example.org/current_version.php?version=0.74b");
  EXPECT_EQ(VersionCheckUrl("http://127.0.0.1:8081/", "0,74"), "http://127.0.0.1:8081/current_version.php?version=0,74b");
  // A folder in the site address ends up in the path. Comparing the optional with a plain target
  // also fails if the URL was refused, so no separate check is needed.
  EXPECT_EQ(ParseVersionCheckUrl(VersionCheckUrl("http://127.0.0.1:8081/sub/", "0.74")),
            (VersionCheckTarget{"127.0.0.1", 8081, "/sub/current_version.php?version=0.74b"}));
}

TEST(VersionRequest, IsOneHttp10GetWithUserAgentAndHost) {
  // The "b" belongs to the URL alone: User-Agent carries the version as it was passed in. The
  // empty line at the end closes the request's headers.
  EXPECT_EQ(VersionRequest({"127.0.0.1", 8081, "/current_version.php?version=0.74b"}, "0.74"),
            "GET /current_version.php?version=0.74b HTTP/1.0\r\n"
            "User-Agent: Vantreo/0.74\r\n"
            "Host: 127.0.0.1:8081\r\n"
            "\r\n");
  EXPECT_EQ(VersionRequest({"vantreo.example.org", 80, "/"}, "0,74"),
            "GET / HTTP/1.0\r\nUser-Agent: Vantreo/0,74\r\nHost: vantreo.example.org\r\n\r\n");
}

// The Host line names the port unless it is HTTP's own; an IPv6 address
// keeps its brackets.
TEST(VersionRequest, TheHostLineNamesAPortOtherThan80) {
  // Each hostLine includes its own line end. The 443 row shows that 80 is the only port left out,
  // not every well-known one.
  const struct {
    VersionCheckTarget target;
    const char* hostLine;
  } cases[] = {
      {{"vantreo.example.org", 80, "/"}, "Host: vantreo.example.org\r\n"},
      {{"vantreo.example.org", 8080, "/"}, "Host: vantreo.example.org:8080\r\n"},
      {{"vantreo.example.org", 443, "/"}, "Host: vantreo.example.org:443\r\n"},
      {{"127.0.0.1", 1, "/"}, "Host: 127.0.0.1:1\r\n"},
      {{"127.0.0.1", 65535, "/"}, "Host: 127.0.0.1:65535\r\n"},
      {{"::1", 80, "/"}, "Host: [::1]\r\n"},
      {{"::1", 8081, "/"}, "Host: [::1]:8081\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostLine);
    const std::string request = VersionRequest(c.target, "0.74");
    // The whole request is compared, so an extra or reordered header fails too. The last line end
    // here is the empty line that closes the headers.
    EXPECT_EQ(request, "GET / HTTP/1.0\r\nUser-Agent: Vantreo/0.74\r\n" + std::string(c.hostLine) + "\r\n");
  }
  // From the site address as the user gives it.
  EXPECT_EQ(VersionRequest(*ParseVersionCheckUrl("http://[::1]:8081/"), "0.74"),
            "GET / HTTP/1.0\r\nUser-Agent: Vantreo/0.74\r\nHost: [::1]:8081\r\n\r\n");
  // A port of 80 written out in the URL gives the same target as none, so the Host line drops it.
  EXPECT_EQ(VersionRequest(*ParseVersionCheckUrl("http://vantreo.example.org:80/x"), "0.74"),
            "GET /x HTTP/1.0\r\nUser-Agent: Vantreo/0.74\r\nHost: vantreo.example.org\r\n\r\n");
}

struct ReplyCase {
  const char* name;
  // No value and an empty string differ: the first is judged NoReply, the second NotNewer.
  std::optional<std::string> reply;
  VersionOutcome outcome;
};

// Must be defined before kReplies, whose rows copy it: objects in one file are initialized in the
// order of their definitions.
const std::string kHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";

// The text between the markers is compared as a number. "0. 8" counts as 0.8 once its blanks are
// dropped, which is above 0.74, while "0,80" stops at the comma and gives 0, which is not. A reply
// of exactly "-1" means NoReply, but with a line end after it, it is an ordinary reply without
// markers. 1e999 is beyond the range of a double and still has to count as newer.
const std::vector<ReplyCase> kReplies = {
    {"newer", kHeaders + "CURRENT_VERSION=>0.80<=CURRENT_VERSION", VersionOutcome::Newer},
    {"equal is not newer", kHeaders + "CURRENT_VERSION=>0.74<=CURRENT_VERSION", VersionOutcome::NotNewer},
    {"older", kHeaders + "CURRENT_VERSION=>0.6<=CURRENT_VERSION", VersionOutcome::NotNewer},
    {"just above", "CURRENT_VERSION=>0.741<=CURRENT_VERSION", VersionOutcome::Newer},
    {"whole number", "CURRENT_VERSION=>1<=CURRENT_VERSION", VersionOutcome::Newer},
    {"blanks inside the number", "CURRENT_VERSION=> 0. 8 <=CURRENT_VERSION", VersionOutcome::Newer},
    {"text after the number", "CURRENT_VERSION=>0.9beta<=CURRENT_VERSION", VersionOutcome::Newer},
    {"markers inside a page", "<html><p>CURRENT_VERSION=>0.80<=CURRENT_VERSION</p>\n</html>", VersionOutcome::Newer},
    {"comma is no separator", "CURRENT_VERSION=>0,80<=CURRENT_VERSION", VersionOutcome::NotNewer},
    {"not a number", "CURRENT_VERSION=>new<=CURRENT_VERSION", VersionOutcome::NotNewer},
    {"empty between markers", "CURRENT_VERSION=><=CURRENT_VERSION", VersionOutcome::NotNewer},
    {"no markers", kHeaders + "<html>maintenance</html>", VersionOutcome::NotNewer},
    {"markers on two lines", "CURRENT_VERSION=>0.80\n<=CURRENT_VERSION", VersionOutcome::NotNewer},
    {"only the start marker", kHeaders + "CURRENT_VERSION=>0.80", VersionOutcome::NotNewer},
    {"empty reply", "", VersionOutcome::NotNewer},
    {"exactly -1", "-1", VersionOutcome::NoReply},
    {"-1 with a line end", "-1\r\n", VersionOutcome::NotNewer},
    {"-1 between markers", "CURRENT_VERSION=>-1<=CURRENT_VERSION", VersionOutcome::NotNewer},
    {"huge version", "CURRENT_VERSION=>1e999<=CURRENT_VERSION", VersionOutcome::Newer},
    {"no block at all", std::nullopt, VersionOutcome::NoReply},
};

TEST(EvaluateVersionReply, JudgesTheReplyAgainstTheProgramVersion) {
  for (const ReplyCase& c : kReplies) {
    SCOPED_TRACE(c.name);
    // The expected outcomes hold only against 0.74; another version here would turn rows such as
    // 0.741 around.
    EXPECT_EQ(EvaluateVersionReply(c.reply, "0.74"), c.outcome);
  }
}

// The request carries the version with the locale's separator when it is a
// comma or a point, and ASCII digits whatever digits the locale writes.
TEST(VersionText, TheLocalesSeparatorAndNothingElseOfIt) {
  // A separator that is neither comma nor point, here one of two bytes and an empty one, leaves
  // the point in place.
  const struct {
    const char* separator;
    const char* text;
  } cases[] = {{".", "0.74"}, {",", "0,74"}, {"\xd9\xab", "0.74"}, {"", "0.74"}};
  for (const auto& c : cases) EXPECT_EQ(VersionText("0.74", c.separator), c.text) << c.separator;
}

}  // namespace
}  // namespace vantreo
