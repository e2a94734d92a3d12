#include "core/media/output_profile.h"

#include <algorithm>

namespace vantreo {
namespace {

// The level limits below are those of the H.264 and HEVC standards' level
// tables: frame size and pixel rate in 16x16 blocks of 256 pixels.
constexpr long long kBlock = 256;
constexpr std::uint64_t kMegabyte = 1024 * 1024;

// "+faststart" puts the index in front, so the file plays while it loads.
const std::vector<std::string> kPhoneOutput = {"-f", "mp4", "-movflags", "+faststart"};
// Every option names the audio streams, so that it can name one track alone.
const std::vector<std::string> kPhoneAudio = {"-c:a", "aac", "-profile:a", "aac_low", "-ac:a", "2", "-b:a", "160k"};

// "-pix_fmt yuv420p": a phone plays only 8-bit 4:2:0 H.264; the encoder would
// otherwise keep a 10-bit or 4:2:2 source's format and give High 10 or
// High 4:2:2. "-profile:v baseline": the first iPhones play only Baseline
// (the encoder writes Constrained Baseline: no B-frames, no CABAC, no 8x8
// transform); without it the encoder's defaults give High. With no B-frames
// the B-frame partitions mean nothing, so the partitions leave out partb8x8.
// Level 3.0 holds 1620 blocks a frame.
OutputProfile ClassicProfile() {
  OutputProfile profile;
  profile.id = "iphone";
  profile.name = "iPhone (all models)";
  profile.longestSide = 480;
  profile.frameRateCap = 30;
  profile.maxCodedArea = 1620 * kBlock;
  profile.outputOptions = {"-f", "mp4"};
  profile.videoOptions = {"-vcodec", "libx264", "-pix_fmt", "yuv420p", "-profile:v", "baseline", "-crf", "21",
                          "-subq", "4", "-level", "30", "-refs", "2", "-motion-est", "hex", "-partitions",
                          "+parti4x4+partp4x4+partp8x8"};
  profile.audioOptions = {"-bufsize", "4M", "-maxrate", "1.5M", "-g", "250", "-coder", "0", "-threads", "auto",
                          "-acodec", "aac", "-ac", "2", "-ab", "128k"};
  profile.encoderMemory = 400 * kMegabyte;  // 310 MB measured
  return profile;
}

// H.264 High at level 4.2: 8704 blocks a frame (1920x1080 and its portrait
// turn), 522240 blocks a second (that frame 60 times), 50 Mbit/s. The rate is
// quality-based with a ceiling well inside the level's buffer.
OutputProfile HdProfile() {
  OutputProfile profile;
  profile.id = "iphone-hd";
  profile.name = "iPhone and iPad HD";
  profile.longestSide = 1920;
  profile.frameRateCap = 60;
  profile.maxCodedArea = 8704 * kBlock;
  profile.squarePixels = true;
  profile.outputOptions = kPhoneOutput;
  profile.videoOptions = {"-c:v", "libx264", "-profile:v", "high", "-level:v", "4.2", "-pix_fmt", "yuv420p",
                          "-crf", "21", "-maxrate", "20M", "-bufsize", "40M"};
  profile.codecTag = "avc1";
  profile.audioOptions = kPhoneAudio;
  profile.keepsTracks = true;
  profile.copies = CopyableStreams{
      "h264", {"Constrained Baseline", "Baseline", "Main", "High"}, {}, {}, 522240 * kBlock, 50000};
  profile.encoderMemory = 1024 * kMegabyte;  // 843 MB measured
  return profile;
}

// HEVC Main at level 5.1: 8912896 pixels a frame, 534773760 a second (2160p
// at 60), 40 Mbit/s in the main tier. Phones play HEVC in MP4 only under the
// "hvc1" tag, which keeps the parameter sets out of the stream. A picture in
// high dynamic range stays so, in Main 10, as a phone films it.
OutputProfile HevcProfile() {
  OutputProfile profile;
  profile.id = "iphone-hevc-4k";
  profile.name = "iPhone HEVC 4K";
  profile.longestSide = 3840;
  profile.frameRateCap = 60;
  profile.maxCodedArea = 8912896;
  profile.squarePixels = true;
  profile.outputOptions = kPhoneOutput;
  profile.videoOptions = {"-c:v", "libx265", "-profile:v", "main", "-pix_fmt", "yuv420p", "-preset", "fast",
                          "-crf", "24", "-maxrate", "30M", "-bufsize", "40M", "-x265-params", "level-idc=5.1"};
  profile.hdrVideoOptions = {"-c:v", "libx265", "-profile:v", "main10", "-pix_fmt", "yuv420p10le", "-preset", "fast",
                             "-crf", "24", "-maxrate", "30M", "-bufsize", "40M", "-x265-params", "level-idc=5.1"};
  profile.codecTag = "hvc1";
  profile.audioOptions = kPhoneAudio;
  profile.keepsTracks = true;
  profile.copies = CopyableStreams{"hevc", {"Main"}, {"hev1"}, {"Main 10"}, 534773760, 40000};
  profile.poolIgnoresCpuSet = true;
  profile.encoderMemory = 2048 * kMegabyte;  // 1.67 GB measured
  return profile;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

}  // namespace

const std::vector<OutputProfile>& OutputProfiles() {
  static const std::vector<OutputProfile> profiles = {ClassicProfile(), HdProfile(), HevcProfile()};
  return profiles;
}

const OutputProfile& DefaultOutputProfile() { return OutputProfiles().front(); }

const OutputProfile* FindOutputProfile(std::string_view idOrName) {
  for (const OutputProfile& profile : OutputProfiles()) {
    if (SameLetters(profile.id, idOrName) || SameLetters(profile.name, idOrName)) return &profile;
  }
  return nullptr;
}

const OutputProfile& OutputProfileOrDefault(std::string_view idOrName) {
  const OutputProfile* profile = FindOutputProfile(idOrName);
  return profile ? *profile : DefaultOutputProfile();
}

}  // namespace vantreo
