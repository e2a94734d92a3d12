/*
 * Turns one source's figures and the profile's limits into a ProfileFit. The report is parsed into
 * a SourceFormat, a frame size is worked out, and only then may VideoFits replace that size with
 * the source's own and mark the video as copied. A profile without square pixels returns before
 * that check, so it gets a size and a rate cap but no copy. AudioFits stands apart and judges a
 * single stream.
 */
#include "core/media/profile_fit.h"

#include <algorithm>

namespace vantreo {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

bool VideoFits(const OutputProfile& profile, const MediaInfo& media, const SourceFormat& format) {
  if (!profile.copies) return false;
  const CopyableStreams& copies = *profile.copies;
  const bool hdr = IsHdr(format);
  // An HDR picture through a profile that does not keep it is tone-mapped.
  if (hdr && profile.hdrVideoOptions.empty()) return false;
  const std::vector<std::string>& profiles = hdr ? copies.hdrVideoProfiles : copies.videoProfiles;
  // An exact match, letter case included: a source whose report names no profile fits only if the
  // list holds an empty name.
  if (format.videoCodec != copies.videoCodec || !Contains(profiles, format.videoProfile) ||
      Contains(copies.refusedTags, format.codecTag))
    return false;
  const char* pixels = hdr ? "yuv420p10le" : "yuv420p";
  if (format.pixelFormat != pixels || format.interlaced || format.aspectWidth != format.aspectHeight) return false;
  if (std::max(media.width, media.height) > profile.longestSide) return false;
  const long long area = CodedArea(media.width, media.height);
  if (area > profile.maxCodedArea) return false;
  // Written as a negation so that a rate that is not a number is refused along with 0.
  if (!(media.frameRate > 0) || media.frameRate > profile.frameRateCap) return false;
  // A coded area of 2088960 at 30 frames per second makes 62668800 pixels per second to hold
  // against the limit.
  if (static_cast<double>(area) * media.frameRate > static_cast<double>(copies.maxPixelRate)) return false;
  return format.bitRateKbps > 0 && format.bitRateKbps <= copies.maxKbps;
}

// A channel count of 0 stands for a layout that was not recognised, so such a stream is not
// copied.
bool AudioFits(const OutputProfile& profile, const SourceStream& stream) {
  return profile.copies && stream.kind == StreamKind::Audio && stream.codec == "aac" && stream.profile == "LC" &&
         stream.channels >= 1 && stream.channels <= 2;
}

std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media,
                                       const std::optional<SourceFormat>& format) {
  ProfileFit fit;
  fit.capsFrameRate = media.frameRate > profile.frameRateCap;
  if (!profile.squarePixels) {
    const std::optional<FrameSize> size = OutputFrameSize(media.width, media.height, profile.longestSide);
    if (!size) return std::nullopt;
    fit.size = *size;
    return fit;
  }
  // The picture as it is displayed: its width stretched by the pixel aspect
  // (a pixel at least).
  double width = media.width;
  // 720 stored pixels at 16:15 are displayed as 768. A width of 0 is left alone, since raising it
  // to 1 would hide that there is no picture size.
  if (format && media.width > 0) width = std::max(1.0, width * format->aspectWidth / format->aspectHeight);
  const std::optional<FrameSize> size =
      SquarePixelFrameSize(width, media.height, profile.longestSide, profile.maxCodedArea);
  if (!size) return std::nullopt;
  fit.size = *size;
  // Copied pictures cannot be scaled, so the source's own size replaces the computed one.
  if (format && VideoFits(profile, media, *format)) {
    fit.size = {media.width, media.height};
    fit.copiesVideo = true;
  }
  return fit;
}

std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media, std::string_view report) {
  return FitToProfile(profile, media, ParseSourceFormat(report));
}

}  // namespace vantreo
