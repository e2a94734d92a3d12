#pragma once
// The tags of a source that its output keeps: when and where it was filmed.
// They are copied as the file gives them, never read as facts.

#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

struct KeptTag {
  std::string key;
  std::string value;
  bool operator==(const KeptTag&) const = default;
};

// The tags kept: the recording's creation_time and the QuickTime keys a
// phone writes (com.apple.quicktime.creationdate, .location.ISO6709, .make,
// .model).
inline constexpr std::string_view kKeptTagKeys[] = {
    "creation_time", "com.apple.quicktime.creationdate", "com.apple.quicktime.location.ISO6709",
    "com.apple.quicktime.make", "com.apple.quicktime.model"};

// The kept tags of the first input, from the "Metadata:" block right below
// its header in the encoder's report ("    key             : value"), in
// the report's order. A value that goes on over several lines is left out.
std::vector<KeptTag> KeptTags(std::string_view report);

}  // namespace vantreo
