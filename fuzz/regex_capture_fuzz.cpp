// RegexCapture on any text and any pair of markers. Input: start marker, NUL,
// end marker, NUL, text. On short plain-ASCII input the result is compared
// with std::regex built from the same markers: "." is any character but a
// line break, everything else is literal, the capture is greedy, and the
// leftmost match wins.

#include <algorithm>
#include <regex>
#include <string>

#include "core/text/marker_capture.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kOracleTextLimit = 512;
constexpr std::size_t kOracleMarkerLimit = 32;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

bool IsOracleText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
}

std::string RegexFragment(const std::string& marker) {
  std::string fragment;
  for (char c : marker) {
    if (c != '.' && std::string("\\^$*+?()[]{}|").find(c) != std::string::npos) fragment += '\\';
    fragment += c;
  }
  return fragment;
}

std::string Expected(const std::string& text, const std::string& start, const std::string& end) {
  const std::regex pattern(RegexFragment(start) + "(.*)" + RegexFragment(end), std::regex::ECMAScript);
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return "0";
  return match[1].str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = vantreo::fuzz::SplitInput(data, size, 3);
  const std::string& start = parts[0];
  const std::string& end = parts[1];
  const std::string& text = parts[2];

  const std::string result = vantreo::RegexCapture(text, start, end);
  const bool markersHaveBreaks = std::any_of(start.begin(), start.end(), IsLineBreak) ||
                                 std::any_of(end.begin(), end.end(), IsLineBreak);
  if (markersHaveBreaks) {
    FUZZ_CHECK(result == "0");
    return 0;
  }
  if (result != "0") {
    FUZZ_CHECK(std::none_of(result.begin(), result.end(), IsLineBreak));
    FUZZ_CHECK(text.find(result) != std::string::npos);
  }
  if (text.size() <= kOracleTextLimit && start.size() <= kOracleMarkerLimit && end.size() <= kOracleMarkerLimit &&
      IsOracleText(text) && IsOracleText(start) && IsOracleText(end)) {
    FUZZ_CHECK(result == Expected(text, start, end));
  }
  return 0;
}
