#pragma once
// What a profile makes of one source: the frame size it is encoded at, the
// rate cap, and whether its video already fits and can be copied as it is;
// each audio stream is judged on its own (AudioFits).

#include <optional>
#include <string_view>

#include "core/media/frame_size.h"
#include "core/media/media_info.h"
#include "core/media/output_profile.h"
#include "core/media/source_format.h"

namespace vantreo {

struct ProfileFit {
  FrameSize size;           // the encoded size (the source's own when it fits)
  bool capsFrameRate = false;
  bool copiesVideo = false;  // copied unless subtitles are burnt in
  bool operator==(const ProfileFit&) const = default;
};

// Nothing when there is no frame size to give (a side of 0).
std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media,
                                       const std::optional<SourceFormat>& format);

// The report read both ways: ParseMediaInfo's figures and the stream formats.
std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media, std::string_view report);

// True when the source's video can go into the profile's MP4 unchanged: the
// profile's video codec in one of its profiles, a tag the phone takes,
// 8-bit 4:2:0 progressive pictures with square pixels (a picture in high
// dynamic range: one of the profile's HDR profiles in 10-bit 4:2:0, where
// the profile keeps it so), the size and rate within the profile, and,
// since the report names no level, the frame size, pixel rate and bit rate
// within the bounds of the profile's level (a stream whose rate the report
// does not give is encoded). The classic profile copies nothing.
bool VideoFits(const OutputProfile& profile, const MediaInfo& media, const SourceFormat& format);

// True when an audio stream goes into the profile's MP4 unchanged: AAC-LC in
// mono or stereo, in a profile that copies.
bool AudioFits(const OutputProfile& profile, const SourceStream& stream);

}  // namespace vantreo
