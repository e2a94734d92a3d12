#pragma once
// The two encoder commands run for every source: the information run and the
// encoding run. They are argument vectors: every path reaches the encoder as
// exactly one argument, whatever characters it holds.

#include <optional>
#include <string>
#include <vector>

#include "core/media/frame_size.h"
#include "core/media/output_profile.h"
#include "core/media/source_tags.h"
#include "core/media/tone_map.h"

namespace vantreo {

// A program and its arguments, as they are handed to the process.
struct CommandLine {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const CommandLine&) const = default;
};

// The encoder, found by the runner in the program folder or on PATH.
inline constexpr const char* kEncoderProgram = "ffmpeg";

// The command as one line of text, for display: each argument that holds
// anything but letters, digits and the characters "_+-.:=," is quoted so that
// the line splits back into the same arguments (blanks and tabs separate,
// double quotes group, backslashes escape only in front of a quote).
std::string CommandText(const CommandLine& command);

// "ffmpeg -i source".
CommandLine BuildInfoCommand(const std::string& source);

// An audio track of the source that the output keeps: its place among the
// source's audio streams ("0:a:N"), copied as it is or encoded.
struct AudioTrack {
  int track = 0;
  bool copy = false;
  bool operator==(const AudioTrack&) const = default;
};

struct EncodeOptions {
  std::string input;
  bool capFrameRate = false;  // "-r" and the profile's cap
  std::string videoFilter;    // burns the subtitles in; "-vf" when not empty
  // A picture subtitle track of the source (its place among the subtitle
  // streams, "0:s:N") drawn over the picture, scaled to it.
  std::optional<int> overlaidSubtitle;
  FrameSize size;
  std::string output;
  OutputProfile profile = DefaultOutputProfile();
  // The source's video already fits the profile: it is copied, unless
  // subtitles are drawn on it.
  bool copyVideo = false;
  // The audio tracks in the output's order, the first one the default; a
  // track the source lacks is left out.
  std::vector<AudioTrack> audio = {AudioTrack{}};
  // Text subtitle tracks of the source ("0:s:N") kept as mov_text tracks.
  std::vector<int> keptSubtitles;
  // The colour tags of a picture in high dynamic range: it stays so where
  // the profile keeps it (the tags written again), else it is tone-mapped
  // and tagged BT.709. Nothing for a picture in standard range.
  std::optional<ColourTags> hdr;
  // The source's tags the output keeps, in place of the others.
  std::vector<KeptTag> tags;
  // The encoder's threads ("-threads", after the profile's options); 0: the
  // profile's choice.
  unsigned threads = 0;
};

// Which of an output's streams are the source's own, unchanged.
struct CopiedStreams {
  bool video = false;           // the picture
  bool audio = false;           // every audio track of the output, one at least
  bool audioConverted = false;  // some audio track of the output was encoded
  bool operator==(const CopiedStreams&) const = default;
};

// What the command for these options copies.
CopiedStreams CopiedBy(const EncodeOptions& options);

// The complete command for the profile's MP4: the first real video stream
// (no cover picture) copied or encoded at the given size, the audio tracks
// and subtitle tracks asked for, and nothing else of the source (no data
// stream, no other subtitle track). A picture in high dynamic range is kept
// or tone-mapped as the profile says.
CommandLine BuildEncodeCommand(const EncodeOptions& options);

}  // namespace vantreo
