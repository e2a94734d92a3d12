/*
 * Collects the kept tags of the first input by walking the report line by line. KeptTags looks for
 * the input's header, wants the tag block directly below it, and lets TagBlocks tell where that
 * block ends. A kept tag is held for one step before it is stored, because only the following line
 * shows whether its value goes on.
 */
#include "core/media/source_tags.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/media/encoder_report.h"

namespace vantreo {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    // Empty pieces, such as the one inside "\r\n", are dropped, so the header's neighbour in the
    // list is the next line with text.
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsKept(std::string_view key) {
  return std::find(std::begin(kKeptTagKeys), std::end(kKeptTagKeys), key) != std::end(kKeptTagKeys);
}

}  // namespace

std::vector<KeptTag> KeptTags(std::string_view report) {
  const std::vector<std::string_view> lines = Lines(report);
  const auto header = std::find_if(lines.begin(), lines.end(),
                                   [](std::string_view line) { return line.starts_with("Input #0"); });
  if (header == lines.end() || header + 1 == lines.end() || !TagBlocks::IsHeader(*(header + 1))) return {};
  std::vector<KeptTag> tags;
  std::optional<KeptTag> last;  // the kept tag of the line above, while its value may go on
  TagBlocks blocks;
  blocks.Holds(*(header + 1));
  for (auto line = header + 2; line != lines.end() && blocks.Holds(*line); ++line) {
    const std::size_t colon = line->find(": ");
    const std::string_view key = colon == std::string_view::npos ? std::string_view() : Trimmed(line->substr(0, colon));
    // A line without a key goes on with the value above it.
    if (key.empty()) {
      // Drops the whole tag, not just the continuation; further lines of the same value then find
      // nothing held.
      last.reset();
      continue;
    }
    if (last) tags.push_back(std::move(*last));
    // A moved-from optional still counts as filled, so without this the next key would store an
    // emptied tag.
    last.reset();
    if (IsKept(key)) last = KeptTag{std::string(key), std::string(line->substr(colon + 2))};
  }
  // No key follows the block's last tag to release it.
  if (last) tags.push_back(std::move(*last));
  return tags;
}

}  // namespace vantreo
