#pragma once
// The two encoder commands run for every source: the information run and the
// encoding run. They are argument vectors: every path reaches the encoder as
// exactly one argument, whatever characters it holds.

#include <cstdint>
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

// A path as one argument of the encoder: a relative path that begins with
// "-" would be read as an option (or "-" as standard input), so it is
// written as "./-...", which names the same file.
std::string PathArgument(const std::string& path);

// "ffmpeg -i source".
CommandLine BuildInfoCommand(const std::string& source);

// An audio track of the source that the output keeps: its place among the
// source's audio streams ("0:a:N"), copied as it is or encoded.
struct AudioTrack {
  int track = 0;
  bool copy = false;
  bool operator==(const AudioTrack&) const = default;
};

// What of the source an encoding command writes: all of it into the output;
// or, for a video encoded in pieces side by side, one piece of the video
// alone, or every other stream the output keeps (its audio and subtitle
// tracks, at the source's own times) for the join.
enum class EncodedPart { Whole, VideoPiece, AllButVideo };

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
  // The encoder's threads ("-threads", after the profile's options; for an
  // encoder whose thread pool ignores the CPU set, the pool's, "pools=N");
  // 0: the profile's choice.
  unsigned threads = 0;
  EncodedPart part = EncodedPart::Whole;
  // A video piece (see video_pieces.h), in microseconds: where it begins
  // after the file's start ("-ss"; none: at the start), how long it lasts
  // from its first picture ("-t"; none: to the end), and where its output
  // stops ("-t" of the output; none: at its end), so that the pictures the
  // encoder adds to fill its last frame's time are left to the next piece.
  // Burnt-in subtitles are drawn at the times they have in the whole.
  std::optional<std::int64_t> pieceStart;
  std::optional<std::int64_t> pieceLength;
  std::optional<std::int64_t> pieceLimit;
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

// Whether the options' video can be encoded in pieces at all: it is encoded
// (not copied); its rate is not brought down (the encoder chooses the
// pictures it keeps by a clock that runs from the file's start, which a
// piece would begin afresh); no picture subtitle track is drawn over it (the
// one shown as a piece begins would be missing); and an interlaced picture
// is not deinterlaced (each picture is made whole from its neighbours, which
// a piece's first and last lack).
bool EncodableInPieces(const EncodeOptions& options, bool interlaced);

// The join of a video encoded in pieces: the pieces in order (a listing of
// the encoder's "concat" reader), the file of every other stream (none when
// the output keeps none) moved back by the file's start, the source's tags
// and chapters, into whole's output, in its container with the index in
// front, and each stream copied. Its tracks are marked as the whole
// command marks them.
struct JoinOptions {
  EncodeOptions whole;
  std::string pieceList;
  std::optional<std::string> rest;
  std::int64_t fileStart = 0;  // microseconds
};
CommandLine BuildJoinCommand(const JoinOptions& options);

// The listing BuildJoinCommand reads: each piece's file by its name in the
// listing's folder, and the length (microseconds) of each but the last, so
// that each begins exactly where the one before it ends.
std::string PieceListText(const std::vector<std::string>& names, const std::vector<std::int64_t>& lengths);

}  // namespace vantreo
