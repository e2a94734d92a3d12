#include "core/version_check/version_check.h"

#include <charconv>

#include "core/text/marker_capture.h"
#include "core/text/numbers.h"

namespace vantreo {

namespace {

constexpr const char* kNoReplyBlock = "-1";

// Digits only, 1 to 65535; anything else is no port.
std::optional<int> PortNumber(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text)
    if (!IsDigit(c)) return std::nullopt;
  int port = 0;
  std::from_chars(text.data(), text.data() + text.size(), port);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

struct HostAndPort {
  std::string host;
  std::optional<std::string> port;  // the text after the ":", when there is one
};

// "host", "host:port", "[v6 address]" or "[v6 address]:port". An IPv6
// address holds colons of its own, hence the brackets; they are not part of
// the host. Nothing for an unclosed bracket or text between "]" and ":".
std::optional<HostAndPort> SplitHostPart(const std::string& hostPart) {
  if (hostPart.starts_with('[')) {
    const std::size_t close = hostPart.find(']');
    if (close == std::string::npos) return std::nullopt;
    HostAndPort split{hostPart.substr(1, close - 1), std::nullopt};
    const std::string rest = hostPart.substr(close + 1);
    if (rest.empty()) return split;
    if (rest.front() != ':') return std::nullopt;
    split.port = rest.substr(1);
    return split;
  }
  const std::size_t colon = hostPart.find(':');
  if (colon == std::string::npos) return HostAndPort{hostPart, std::nullopt};
  return HostAndPort{hostPart.substr(0, colon), hostPart.substr(colon + 1)};
}

// The Host line names an IPv6 address in brackets, as the URL does, and a
// port other than HTTP's own after a ":", so that a site that serves several
// ports tells them apart.
std::string HostLineName(const VersionCheckTarget& target) {
  const std::string host = target.host.find(':') == std::string::npos ? target.host : "[" + target.host + "]";
  return target.port == kHttpPort ? host : host + ":" + std::to_string(target.port);
}

}  // namespace

std::optional<VersionCheckTarget> ParseVersionCheckUrl(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::nullopt;
  const std::string rest = url.substr(scheme + 3);

  VersionCheckTarget target;
  const std::size_t slash = rest.find('/');
  const std::string hostPart = slash == std::string::npos ? rest : rest.substr(0, slash);
  target.path = slash == std::string::npos ? "/" : rest.substr(slash);

  const std::optional<HostAndPort> host = SplitHostPart(hostPart);
  if (!host || host->host.empty()) return std::nullopt;
  target.host = host->host;
  if (host->port) {
    const std::optional<int> port = PortNumber(*host->port);
    if (!port) return std::nullopt;
    target.port = *port;
  }
  return target;
}

std::string VersionText(std::string_view version, std::string_view localeDecimalPoint) {
  std::string text(version);
  if (localeDecimalPoint != ",") return text;
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

std::string VersionCheckUrl(const std::string& siteBaseUrl, const std::string& versionText) {
  return siteBaseUrl + "current_version.php?version=" + versionText + "b";
}

std::string VersionRequest(const VersionCheckTarget& target, const std::string& versionText) {
  return "GET " + target.path + " HTTP/1.0\r\n" + "User-Agent: Vantreo/" + versionText + "\r\n" +
         "Host: " + HostLineName(target) + "\r\n" + "\r\n";
}

VersionOutcome EvaluateVersionReply(const VersionCheckReply& reply, std::string_view programVersion) {
  if (!reply || *reply == kNoReplyBlock) return VersionOutcome::NoReply;
  const double current = LeadingNumber(RegexCapture(*reply, "CURRENT_VERSION=>", "<=CURRENT_VERSION"));
  return current > LeadingNumber(programVersion) ? VersionOutcome::Newer : VersionOutcome::NotNewer;
}

void VersionCheck::StartVersionCheck(const std::string& url, const std::string& versionText) {
  versionText_ = versionText;
  const std::optional<VersionCheckTarget> target = ParseVersionCheckUrl(url);
  if (!target) {
    // Only a URL not built from the site address gets here; there is nowhere
    // to connect to, which is shown like an unreachable site.
    End(std::nullopt);
    return;
  }
  target_ = *target;
  if (!socket_.IsClosed()) socket_.Close();
  // The time-out covers the connection too: a site behind a firewall that
  // drops connection attempts gives no reply in the same time.
  timeoutRunning_ = true;
  listener_.SetTimeoutRunning(true);
  socket_.Connect(target_.host, target_.port);
}

void VersionCheck::Connected() {
  if (socket_.IsClosed()) return;
  socket_.Send(VersionRequest(target_, versionText_));
}

void VersionCheck::DataArrived(const std::string& data) {
  // Only the first block counts; the socket is closed once the check has ended.
  if (socket_.IsClosed()) return;
  End(data);
}

void VersionCheck::Failed() {
  if (socket_.IsClosed()) return;
  End(std::nullopt);
}

void VersionCheck::TimedOut() {
  // A tick that was already on its way when the check ended finds the time-out off.
  if (!timeoutRunning_) return;
  End(std::nullopt);
}

void VersionCheck::End(const VersionCheckReply& reply) {
  timeoutRunning_ = false;
  listener_.SetTimeoutRunning(false);
  socket_.Close();
  listener_.ShowVersionCheckResult(EvaluateVersionReply(reply, kProgramVersion));
}

}  // namespace vantreo
