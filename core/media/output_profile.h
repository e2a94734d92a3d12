#pragma once
// The output profiles: what an output file holds for a family of phones. A
// profile names every limit the output keeps (longest side, frame rate, the
// level's frame and rate limits) and the encoder options that produce it, so
// the sizes, the rate cap and the command all come from one place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// What a source's streams must already be to be copied instead of encoded.
struct CopyableStreams {
  std::string videoCodec;                  // as the encoder's report names it: "h264", "hevc"
  std::vector<std::string> videoProfiles;  // "High", "Main"...
  std::vector<std::string> refusedTags;    // codec tags a phone refuses ("hev1")
  // The profiles of a picture in high dynamic range copied as it is, in
  // 10-bit 4:2:0 ("Main 10"); none where such a picture is tone-mapped.
  std::vector<std::string> hdrVideoProfiles;
  long long maxPixelRate = 0;  // pixels per second on 16-pixel blocks: the level's rate limit
  int maxKbps = 0;             // the level's bit-rate limit
};

struct OutputProfile {
  std::string id;    // stable, for the settings and the command line
  std::string name;  // shown to the user
  int longestSide = 0;
  int frameRateCap = 0;  // a faster source is brought down to this rate
  // Pixels of a frame counted on 16-pixel blocks: the level's frame limit. A
  // size within the longest side that exceeds it is brought down further.
  long long maxCodedArea = 0;
  // Sized from the display aspect with square pixels out, deinterlaced; the
  // classic profile scales the stored picture and keeps its pixel aspect.
  bool squarePixels = false;
  std::vector<std::string> outputOptions;  // the container
  std::vector<std::string> videoOptions;   // the video encoder and its options
  // The video encoder and its options for a picture in high dynamic range,
  // which stays so (its colour tags are added); empty: such a picture is
  // tone-mapped to BT.709 and encoded with videoOptions.
  std::vector<std::string> hdrVideoOptions;
  // Every audio track of the source and its text subtitle tracks go into the
  // output; otherwise one audio track and no subtitle track.
  bool keepsTracks = false;
  std::string codecTag;                    // "-tag:v" when not empty
  // Where the profile copies, each option names the audio streams (":a"),
  // so that it can be given for an encoded track alone beside a copied one.
  std::vector<std::string> audioOptions;
  std::optional<CopyableStreams> copies;  // nothing: every source is encoded
  // The video encoder's thread pool takes every core of the machine, whatever
  // CPU set the program may use (x265 moves its threads onto a whole NUMA
  // node): its threads are given by number, "pools=N" in its parameters.
  bool poolIgnoresCpuSet = false;
  // The most memory one encoding run takes (measured on a 4K source with
  // room to spare): how many may run side by side.
  std::uint64_t encoderMemory = 0;
};

// Every profile, the default first.
const std::vector<OutputProfile>& OutputProfiles();

// "iPhone (all models)": what every iPhone plays, the output of earlier versions.
const OutputProfile& DefaultOutputProfile();

// The profile with this id or name (letter case aside); nothing when none has it.
const OutputProfile* FindOutputProfile(std::string_view idOrName);

// The profile a stored choice names, by id or name; the default when it names
// none (nothing stored, or a profile this version does not have).
const OutputProfile& OutputProfileOrDefault(std::string_view idOrName);

}  // namespace vantreo
