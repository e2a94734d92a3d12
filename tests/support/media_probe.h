#pragma once
// What ffprobe reports of a media file: its first video stream and first
// audio stream, as the tests that check encoder output read them.

#include <optional>
#include <string>

namespace vantreo::test {

struct MediaProbe {
  double duration = 0;  // of the whole file, seconds
  std::string codec;    // the video stream's
  std::string profile;
  int level = 0;
  std::string tag;
  std::string pixelFormat;
  int width = 0;
  int height = 0;
  double sampleAspect = 1;
  double frameRate = 0;
  int rotation = 0;
  std::string audioCodec;
  std::string audioProfile;
  int audioChannels = 0;

  // Width over height as the picture is shown: pixel shape and rotation applied.
  double DisplayedAspect() const;
};

// Nothing when ffprobe cannot read the file.
std::optional<MediaProbe> ProbeMedia(const std::string& path);

}  // namespace vantreo::test
