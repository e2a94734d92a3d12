#include "web/version_check.h"

#include <charconv>

#include "lang/captions.h"
#include "lang/text_lookup.h"
#include "progress/regex_capture.h"
#include "progress/time_text.h"

namespace vantreo {

namespace {

constexpr int kDefaultPort = 80;
constexpr int kOutcomeShowMilliseconds = 1500;

// Digits only, 1 to 65535; anything else is no port.
std::optional<int> PortNumber(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  int port = 0;
  std::from_chars(text.data(), text.data() + text.size(), port);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// Every ending goes through here: the timer first, so that the check ends
// exactly once, then the socket, then the outcome.
void EndVersionCheck(Program& p, const std::string& reply) {
  p.form.timerCheckVersion.enabled = false;
  p.ports.socket->Close();
  p.versionCheck.VersionCheckReply = reply;
  ShowVersionCheckResult(p);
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

  const std::size_t colon = hostPart.find(':');
  if (colon == std::string::npos) {
    target.host = hostPart;
    target.port = kDefaultPort;
  } else {
    const std::optional<int> port = PortNumber(hostPart.substr(colon + 1));
    if (!port) return std::nullopt;
    target.host = hostPart.substr(0, colon);
    target.port = *port;
  }
  if (target.host.empty()) return std::nullopt;
  return target;
}

VersionOutcome EvaluateVersionReply(const std::string& reply, double programVersion) {
  if (reply == kNoReply) return VersionOutcome::NoReply;
  const double current = LeadingNumber(RegexCapture(reply, "CURRENT_VERSION=>", "<=CURRENT_VERSION"));
  return current > programVersion ? VersionOutcome::Newer : VersionOutcome::NotNewer;
}

std::string VersionText(Program& p) { return p.ports.system->LocaleNumberText(p.shared.ProgramVersion); }

std::string VersionCheckUrl(Program& p) {
  return p.shared.SiteBaseUrl + "current_version.php?version=" + VersionText(p) + "b";
}

void StartVersionCheck(Program& p, const std::string& url) {
  const std::optional<VersionCheckTarget> target = ParseVersionCheckUrl(url);
  if (!target) {
    // Only a URL not built from SiteBaseUrl gets here; there is nowhere to
    // connect to, which is shown like an unreachable site.
    EndVersionCheck(p, kNoReply);
    return;
  }
  p.versionCheck.VersionCheckHost = target->host;
  p.versionCheck.VersionCheckPath = target->path;
  if (!p.ports.socket->IsClosed()) p.ports.socket->Close();
  p.ports.socket->Connect(target->host, target->port);
}

void VersionCheckConnected(Program& p) {
  if (p.ports.socket->IsClosed()) return;
  p.form.timerCheckVersion.enabled = true;
  p.ports.socket->Send("GET " + p.versionCheck.VersionCheckPath + " HTTP/1.0\r\n" +
                       "User-Agent: Vantreo/" + VersionText(p) + "\r\n" +
                       "Host: " + p.versionCheck.VersionCheckHost + "\r\n" +
                       "\r\n");
}

void VersionCheckDataArrival(Program& p, const std::string& data) {
  // Only the first block counts; the socket is closed once the check has ended.
  if (p.ports.socket->IsClosed()) return;
  EndVersionCheck(p, data);
}

void VersionCheckError(Program& p) {
  if (p.ports.socket->IsClosed()) return;
  EndVersionCheck(p, kNoReply);
}

void VersionCheckTimeout(Program& p) {
  // A tick that was already queued when the check ended finds the timer off.
  if (!p.form.timerCheckVersion.enabled) return;
  EndVersionCheck(p, kNoReply);
}

void ShowVersionCheckResult(Program& p) {
  Control& label = p.form.lblCheckVersion;
  switch (EvaluateVersionReply(p.versionCheck.VersionCheckReply, p.shared.ProgramVersion)) {
    case VersionOutcome::NoReply:
      label.foreColour = kRed;
      label.caption = GetText(p.shared, "cmdCheckVersion_nointernet");
      break;
    case VersionOutcome::Newer:
      // The panel stays with the message and the download button.
      label.foreColour = kGreen;
      label.caption = GetText(p.shared, "cmdCheckVersion_yes");
      p.form.cmdGetNewVersion.visible = true;
      return;
    case VersionOutcome::NotNewer:
      label.foreColour = kGreen;
      label.caption = GetText(p.shared, "cmdCheckVersion_no");
      break;
  }
  // The pause blocks the window, so the message is drawn before it.
  p.ports.desktop->RepaintNow();
  p.ports.desktop->Sleep(kOutcomeShowMilliseconds);
  ApplyCaptions(p);
  p.form.frameCheckVersion.visible = false;
}

}  // namespace vantreo
