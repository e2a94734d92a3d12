// The encoder's report read by its layout, on any report and any echoed path:
// what is left without the tags is a part of the report's lines that has no
// tags left to take out; what the encoder said is a part of the lines of the
// report without the path, each starting at the line's beginning.
//
// Input: the path, NUL, the report.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/media/encoder_report.h"
#include "core/media/source_format.h"
#include "core/media/source_tags.h"
#include "fuzz_support.h"

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Whether every line of part is a line of whole, in the same order.
bool LinesInOrder(std::string_view part, std::string_view whole) {
  const std::vector<std::string_view> wholeLines = Lines(whole);
  std::size_t next = 0;
  for (const std::string_view line : Lines(part)) {
    while (next < wholeLines.size() && wholeLines[next] != line) ++next;
    if (next == wholeLines.size()) return false;
    ++next;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = vantreo::fuzz::SplitInput(data, size, 2);
  const std::string& path = parts[0];
  const std::string& report = parts[1];

  const std::string described = vantreo::WithoutTags(report);
  FUZZ_CHECK(described.size() <= report.size());
  FUZZ_CHECK(LinesInOrder(described, report));
  FUZZ_CHECK(vantreo::WithoutTags(described) == described);

  const std::string withoutPath = vantreo::WithoutEchoedPaths(report, {path});
  FUZZ_CHECK(withoutPath.size() <= report.size());
  const std::string said = vantreo::EncoderSaid(report, {path});
  FUZZ_CHECK(LinesInOrder(said, withoutPath));
  for (const std::string_view line : Lines(said)) FUZZ_CHECK(!line.empty() && line[0] != ' ' && line[0] != '\t');

  // In a report that holds together the streams are numbered from 0 in
  // their order, so a stream's place among its kind is never past its
  // number; no listed stream's language goes on over a line.
  const bool holds = vantreo::HoldsTogether(report);
  if (const std::optional<vantreo::SourceFormat> format = vantreo::ParseSourceFormat(report)) {
    for (const vantreo::SourceStream& stream : format->streams) {
      FUZZ_CHECK(stream.indexOfKind >= 0);
      FUZZ_CHECK(!holds || stream.indexOfKind <= stream.number);
      FUZZ_CHECK(stream.language.find_first_of("\r\n") == std::string::npos);
    }
  }
  for (const vantreo::KeptTag& tag : vantreo::KeptTags(report))
    FUZZ_CHECK(tag.value.find_first_of("\r\n") == std::string::npos);
  return 0;
}
