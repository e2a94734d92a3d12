// The version check's reading of a reply, and of the address it asks. Input:
// the program version text, NUL, the reply (also read as a version-check URL).

#include <optional>
#include <string>

#include "core/text/marker_capture.h"
#include "core/text/numbers.h"
#include "core/version_check/version_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = vantreo::fuzz::SplitInput(data, size, 2);
  const std::string& programVersion = parts[0];
  const std::string& reply = parts[1];

  FUZZ_CHECK(vantreo::EvaluateVersionReply(std::nullopt, programVersion) == vantreo::VersionOutcome::NoReply);
  const vantreo::VersionOutcome outcome = vantreo::EvaluateVersionReply(reply, programVersion);
  if (reply == "-1") {
    FUZZ_CHECK(outcome == vantreo::VersionOutcome::NoReply);
  } else {
    // Whatever the reply holds, it is an answer: newer exactly when the number
    // between the markers is greater than the program's own version.
    const double current = vantreo::LeadingNumber(vantreo::RegexCapture(reply, "CURRENT_VERSION=>", "<=CURRENT_VERSION"));
    const bool newer = current > vantreo::LeadingNumber(programVersion);
    FUZZ_CHECK(outcome == (newer ? vantreo::VersionOutcome::Newer : vantreo::VersionOutcome::NotNewer));
  }

  if (const auto target = vantreo::ParseVersionCheckUrl(reply)) {
    FUZZ_CHECK(!target->host.empty());
    FUZZ_CHECK(target->port >= 1 && target->port <= 65535);
    FUZZ_CHECK(!target->path.empty() && target->path.front() == '/');
    // The request asks for that path of that host, in one header block.
    const std::string request = vantreo::VersionRequest(*target, parts[0]);
    FUZZ_CHECK(request.starts_with("GET " + target->path + " HTTP/1.0\r\n"));
    // An IPv6 address is named in brackets there, as in the address, and a
    // port other than HTTP's own after it.
    const bool ipv6 = target->host.find(':') != std::string::npos;
    const std::string port = target->port == vantreo::kHttpPort ? "" : ":" + std::to_string(target->port);
    const std::string hostLine = (ipv6 ? "[" + target->host + "]" : target->host) + port;
    FUZZ_CHECK(request.ends_with("Host: " + hostLine + "\r\n\r\n"));
  }
  return 0;
}
