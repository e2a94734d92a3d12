#pragma once
// What a profile makes of one source: the frame size it is encoded at, the
// rate cap, and whether its streams already fit and can be copied as they are.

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
  bool streamsFit = false;  // copied unless subtitles are burnt in
  bool operator==(const ProfileFit&) const = default;
};

// Nothing when there is no frame size to give (a side of 0).
std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media,
                                       const std::optional<SourceFormat>& format);

// The report read both ways: ParseMediaInfo's figures and the stream formats.
std::optional<ProfileFit> FitToProfile(const OutputProfile& profile, const MediaInfo& media, std::string_view report);

// True when the source's streams can go into the profile's MP4 unchanged:
// the profile's video codec in one of its profiles, a tag the phone takes,
// 8-bit 4:2:0 progressive pictures with square pixels, the size and rate
// within the profile, and, since the report names no level, the frame size,
// pixel rate and bit rate within the bounds of the profile's level (a stream
// whose rate the report does not give is encoded); its audio, if any, AAC-LC
// in mono or stereo.
bool StreamsFit(const OutputProfile& profile, const MediaInfo& media, const SourceFormat& format);

}  // namespace vantreo
