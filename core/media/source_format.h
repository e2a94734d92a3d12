#pragma once
// What the encoder's report ("ffmpeg -i source") says about the formats of a
// source's streams: enough to tell whether they can be copied into a phone's
// MP4 as they are, and the pixel aspect a picture is displayed with.
//
// The report names no level: whether a stream stays within a level is judged
// from what the level bounds and the report shows (frame size, frame rate and
// bit rate); see StreamsFit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/media/stream_line.h"

namespace vantreo {

// One stream of the source as its stream line describes it.
struct SourceStream {
  StreamKind kind = StreamKind::Unknown;
  int number = 0;        // the N of "Stream #0:N"
  int indexOfKind = 0;   // its place among the streams of its kind: the N of "0:a:N", "0:s:N"
  std::string language;  // "eng", as the file names it; empty for none and "und"
  std::string codec;     // "aac", "subrip", "hdmv_pgs_subtitle"
  std::string profile;   // "LC"; empty when none is named
  int channels = 0;      // audio: as audioChannels below
  bool isDefault = false;
  bool forced = false;
  bool attachedPicture = false;  // a cover picture, no video
  bool operator==(const SourceStream&) const = default;
};

struct SourceFormat {
  std::string videoCodec;    // "h264", "hevc", "mpeg2video"
  std::string videoProfile;  // "High", "Main 10"; empty when the report names none
  std::string codecTag;      // "avc1", "hvc1"; empty when none is named
  std::string pixelFormat;   // "yuv420p", "yuv420p10le"
  bool interlaced = false;   // fields first ("top first", "bottom first")
  int aspectWidth = 1;       // the sample (pixel) aspect, 1:1 when none is named
  int aspectHeight = 1;
  int bitRateKbps = 0;       // the video stream's, else the whole file's; 0 when unknown
  bool hasAudio = false;
  std::string audioCodec;    // of the first audio stream: "aac", "ac3"
  std::string audioProfile;  // "LC", "HE-AAC"
  int audioChannels = 0;     // 0 when the layout is none of mono, stereo or N.N
  std::vector<SourceStream> streams;  // every stream of the first input, in its order
  // The colour tags in the pixel format's parentheses, as the encoder names
  // them ("tv"; "bt2020nc", "bt2020", "smpte2084"); empty when not named.
  std::string colorRange;
  std::string colorSpace;
  std::string colorPrimaries;
  std::string colorTransfer;
  bool operator==(const SourceFormat&) const = default;
};

// True for a picture in high dynamic range: a PQ ("smpte2084") or HLG
// ("arib-std-b67") transfer.
bool IsHdr(const SourceFormat& format);

// Nothing when the report describes no video stream ParseMediaInfo would read.
std::optional<SourceFormat> ParseSourceFormat(std::string_view report);

}  // namespace vantreo
