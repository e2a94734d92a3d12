/*
 * Works out the frame size a profile gives a source and decides whether the source's streams can
 * be copied. The FitToProfile that takes the report's text parses it and hands over to the other
 * one, which settles the size first and then asks StreamsFit. An unknown frame rate, bit rate or
 * channel count speaks against copying.
 */
#include "core/media/profile_fit.h"

#include <algorithm>

namespace vantreo {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool VideoFits(const OutputProfile& profile, const MediaInfo& media, const SourceFormat& format) {
  // Requires profile.copies to be set; StreamsFit tests that before calling.
  const CopyableStreams& copies = *profile.copies;
  if (format.videoCodec != copies.videoCodec || !Contains(copies.videoProfiles, format.videoProfile) ||
      Contains(copies.refusedTags, format.codecTag))
    return false;
  if (format.pixelFormat != "yuv420p" || format.interlaced || format.aspectWidth != format.aspectHeight) return false;
  if (std::max(media.width, media.height) > profile.longestSide) return false;
  const long long area = CodedArea(media.width, media.height);
  if (area > profile.maxCodedArea) return false;
  if (!(media.frameRate > 0) || media.frameRate > profile.frameRateCap) return false;
  // Reaching the limit still fits: 8704 blocks of 256 pixels at 60 frames a second are exactly
  // 522240 blocks a second.
  if (static_cast<double>(area) * media.frameRate > static_cast<double>(copies.maxPixelRate)) return false;
  return format.bitRateKbps > 0 && format.bitRateKbps <= copies.maxKbps;
}

bool AudioFits(const SourceFormat& format) {
  if (!format.hasAudio) return true;
  return format.audioCodec == "aac" && format.audioProfile == "LC" && format.audioChannels >= 1 &&
         format.audioChannels <= 2;
}

}  // namespace

bool StreamsFit(const OutputProfile& profile, const MediaInfo& media, const SourceFormat& format) {
  return profile.copies && VideoFits(profile, media, format) && AudioFits(format);
}

std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media,
                                       const std::optional<SourceFormat>& format) {
  ProfileFit fit;
  fit.capsFrameRate = media.frameRate > profile.frameRateCap;
  // This branch returns before the copy check, so streamsFit stays false here.
  if (!profile.squarePixels) {
    const std::optional<FrameSize> size = OutputFrameSize(media.width, media.height, profile.longestSide);
    if (!size) return std::nullopt;
    fit.size = *size;
    return fit;
  }
  // The picture as it is displayed: its width stretched by the pixel aspect
  // (a pixel at least).
  double width = media.width;
  // A width of 720 with an aspect of 16:15 becomes 768. A width of 0 is left alone, as the minimum
  // would turn it into 1.
  if (format && media.width > 0) width = std::max(1.0, width * format->aspectWidth / format->aspectHeight);
  const std::optional<FrameSize> size =
      SquarePixelFrameSize(width, media.height, profile.longestSide, profile.maxCodedArea);
  if (!size) return std::nullopt;
  fit.size = *size;
  // Copied streams keep their stored size, so it replaces the computed one.
  if (format && StreamsFit(profile, media, *format)) {
    fit.size = {media.width, media.height};
    fit.streamsFit = true;
  }
  return fit;
}

std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media, std::string_view report) {
  return FitToProfile(profile, media, ParseSourceFormat(report));
}

}  // namespace vantreo
