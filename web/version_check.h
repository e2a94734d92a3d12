#pragma once
// The once-per-run check against the project site for a newer program version:
// one HTTP/1.0 GET over Winsock1, ended by the first data block, a socket error
// or the 2000 ms time-out of timerCheckVersion, whichever comes first.

#include <optional>
#include <string>

#include "model/program.h"

namespace vantreo {

enum class VersionOutcome { NoReply, Newer, NotNewer };

// The reply text that stands for "no reply came".
inline constexpr const char* kNoReply = "-1";

// Where the request goes, as taken from the version-check URL.
struct VersionCheckTarget {
  std::string host;
  int port = 80;
  std::string path;  // path and query, always starting with "/"
};

// Splits "scheme://host[:port][/path]" into host, port (80 when none) and path
// ("/" when none). Nothing when the URL lacks "://", names no host, or has a
// port part that is not a number from 1 to 65535.
std::optional<VersionCheckTarget> ParseVersionCheckUrl(const std::string& url);

// The outcome of a reply: kNoReply is no reply; otherwise the number between
// "CURRENT_VERSION=>" and "<=CURRENT_VERSION" (read with a point, 0 without the
// markers) is compared with the program's own version.
VersionOutcome EvaluateVersionReply(const std::string& reply, double programVersion);

// The program version as the user's locale writes numbers (0,74 with a decimal comma).
std::string VersionText(Program& p);

// SiteBaseUrl + "current_version.php?version=" + the version text + "b".
std::string VersionCheckUrl(Program& p);

// Takes host, port and path from url and asks Winsock1 to connect; the outcome
// arrives as a socket event. A URL that cannot be parsed ends the check at once
// with the no-reply outcome.
void StartVersionCheck(Program& p, const std::string& url);

// Winsock1 events and the time-out tick of timerCheckVersion.
void VersionCheckConnected(Program& p);
void VersionCheckDataArrival(Program& p, const std::string& data);
void VersionCheckError(Program& p);
void VersionCheckTimeout(Program& p);

// Shows the outcome of VersionCheckReply in frameCheckVersion.
void ShowVersionCheckResult(Program& p);

}  // namespace vantreo
