#pragma once
// The once-per-run check against the project site for a newer program version:
// one HTTP/1.0 GET over a plain TCP connection, ended by the first data block,
// a socket error or the time-out (2 s from the start, the connection
// included), whichever comes first.

#include <optional>
#include <string>
#include <string_view>

#include "core/version_check/program_version.h"

namespace vantreo {


// The TCP client of the check. Its events (connected, data arrived, error)
// reach VersionCheck through the platform.
class VersionSocket {
 public:
  virtual ~VersionSocket() = default;
  virtual bool IsClosed() = 0;
  virtual void Close() = 0;
  virtual void Connect(const std::string& host, int port) = 0;
  virtual void Send(const std::string& bytes) = 0;
};

enum class VersionOutcome { NoReply, Newer, NotNewer };

// The port of a URL that names none.
inline constexpr int kHttpPort = 80;

// Where the request goes, as taken from the version-check URL.
struct VersionCheckTarget {
  std::string host;  // an IPv6 address without its brackets
  int port = kHttpPort;
  std::string path;  // path and query, always starting with "/"
  bool operator==(const VersionCheckTarget&) const = default;
};

// Splits "scheme://host[:port][/path]" into host, port (kHttpPort when none) and path
// ("/" when none). An IPv6 address stands in brackets ("http://[::1]:8080/");
// the host is then the address without them. Nothing when the URL lacks
// "://", names no host, has an unclosed bracket, or has a port part that is
// not a number from 1 to 65535.
std::optional<VersionCheckTarget> ParseVersionCheckUrl(const std::string& url);

// The version as the request sends it: the program's version with the
// decimal separator of the user's locale when that is a comma or a point
// (digits stay ASCII whatever the locale writes numbers with).
std::string VersionText(std::string_view version, std::string_view localeDecimalPoint);

// siteBaseUrl + "current_version.php?version=" + versionText + "b".
std::string VersionCheckUrl(const std::string& siteBaseUrl, const std::string& versionText);

// The request: GET line, User-Agent with the version text, Host (an IPv6
// address in brackets, ":port" after it unless the port is 80), empty line.
std::string VersionRequest(const VersionCheckTarget& target, const std::string& versionText);

// The first block of data the site sent; nothing when none came.
using VersionCheckReply = std::optional<std::string>;

// The outcome of the first block received, or of none. A block that is
// exactly "-1" counts as none. Otherwise the number between
// "CURRENT_VERSION=>" and "<=CURRENT_VERSION" (read with a point, 0 without
// the markers) is compared with the program's own version.
VersionOutcome EvaluateVersionReply(const VersionCheckReply& reply, std::string_view programVersion);

class VersionCheckListener {
 public:
  virtual ~VersionCheckListener() = default;
  // The time-out runs from the start of the check, the connection included.
  virtual void SetTimeoutRunning(bool running) = 0;
  // Once per check.
  virtual void ShowVersionCheckResult(VersionOutcome outcome) = 0;
};

class VersionCheck {
 public:
  VersionCheck(VersionSocket& socket, VersionCheckListener& listener) : socket_(socket), listener_(listener) {}

  // Takes host, port and path from url and asks the socket to connect; the
  // outcome arrives through the calls below. A URL that cannot be parsed ends
  // the check at once with no reply. versionText goes into the User-Agent line.
  void StartVersionCheck(const std::string& url, const std::string& versionText);

  // Socket events and the time-out.
  void Connected();
  void DataArrived(const std::string& data);
  void Failed();
  void TimedOut();

 private:
  // Every ending goes through here: the time-out first, so that the check
  // ends exactly once, then the socket, then the outcome.
  void End(const VersionCheckReply& reply);

  VersionSocket& socket_;
  VersionCheckListener& listener_;
  VersionCheckTarget target_;
  std::string versionText_;
  bool timeoutRunning_ = false;
};

}  // namespace vantreo
