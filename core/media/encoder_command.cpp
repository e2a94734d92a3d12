#include "core/media/encoder_command.h"

#include <algorithm>
#include <string>

#include "core/media/keyframes.h"

namespace vantreo {
namespace {

bool IsPlain(const std::string& argument) {
  if (argument.empty()) return false;
  for (char c : argument) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("_+-.:=,").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

// Backslashes in front of a quote are doubled and the quote escaped; in front
// of the closing quote they are doubled; elsewhere they stand for themselves.
std::string Quoted(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& pieces) {
  to.insert(to.end(), pieces.begin(), pieces.end());
}

std::string Joined(const std::vector<std::string>& filters) {
  std::string joined;
  for (const std::string& filter : filters) joined += (joined.empty() ? "" : ",") + filter;
  return joined;
}

bool CopiesVideo(const EncodeOptions& options) {
  return options.copyVideo && options.videoFilter.empty() && !options.overlaidSubtitle;
}

bool KeepsHdr(const EncodeOptions& options) { return options.hdr && !options.profile.hdrVideoOptions.empty(); }

// The picture's way through the filters, in two parts around the subtitles:
// interlaced pictures are made whole first (progressive ones pass as they
// are) and a picture in high dynamic range is tone-mapped where the profile
// does not keep it; the subtitles are drawn on the source's picture; then it
// is scaled to the size and its pixels declared square, which the size was
// chosen for.
struct VideoChain {
  std::vector<std::string> before;
  std::vector<std::string> after;
};

VideoChain ChainOf(const EncodeOptions& options) {
  VideoChain chain;
  if (options.profile.squarePixels) chain.before.push_back("yadif=deint=interlaced");
  if (options.hdr && !KeepsHdr(options)) chain.before.push_back(ToneMapFilter(*options.hdr));
  if (options.profile.squarePixels)
    chain.after = {"scale=" + std::to_string(options.size.width) + ":" + std::to_string(options.size.height),
                   "setsar=1"};
  return chain;
}

// The picture subtitle track is scaled to the frame it is drawn over; it
// ends before the picture does, which then goes on alone.
std::string OverlayGraph(const VideoChain& chain, int subtitle) {
  const std::string before = chain.before.empty() ? "null" : Joined(chain.before);
  std::string graph = "[0:V:0]" + before + "[picture];[0:s:" + std::to_string(subtitle) +
                      "][picture]scale2ref[subtitle][base];[base][subtitle]overlay=eof_action=pass";
  if (!chain.after.empty()) graph += "," + Joined(chain.after);
  return graph + "[video]";
}

std::vector<std::string> ColourOptions(const ColourTags& tags) {
  std::vector<std::string> options;
  if (!tags.primaries.empty()) Append(options, {"-color_primaries", tags.primaries});
  if (!tags.transfer.empty()) Append(options, {"-color_trc", tags.transfer});
  if (!tags.matrix.empty()) Append(options, {"-colorspace", tags.matrix});
  if (!tags.range.empty()) Append(options, {"-color_range", tags.range});
  return options;
}

const ColourTags kBt709{"bt709", "bt709", "bt709", "tv"};

// The profile's audio options for the output's audio track i alone: each
// option that names the audio streams (":a") names that one.
std::vector<std::string> TrackOptions(const std::vector<std::string>& audioOptions, std::size_t i) {
  std::vector<std::string> options = audioOptions;
  for (std::size_t at = 0; at < options.size(); at += 2)
    if (options[at].ends_with(":a")) options[at] += ":" + std::to_string(i);
  return options;
}

// The keys a phone writes into its films are kept as QuickTime metadata.
bool IsQuickTimeKey(const KeptTag& tag) { return tag.key.starts_with("com.apple.quicktime."); }

// The options with value added to the argument of option, joined by
// separator, or option given with value when they lack it: a second one
// would replace the first.
std::vector<std::string> WithValue(const std::vector<std::string>& given, const std::string& option,
                                   const std::string& value, const std::string& separator) {
  std::vector<std::string> options = given;
  const auto found = std::find(options.begin(), options.end(), option);
  if (found != options.end() && found + 1 != options.end()) {
    if ((*(found + 1)).find(value) == std::string::npos) *(found + 1) += separator + value;
  } else {
    Append(options, {option, value});
  }
  return options;
}

// The container's options with the flag for QuickTime metadata added to its
// "-movflags".
std::vector<std::string> ContainerOptions(const std::vector<std::string>& output, bool quickTimeKeys) {
  return quickTimeKeys ? WithValue(output, "-movflags", "+use_metadata_tags", "") : output;
}

// The container of a piece or of the other streams: read once by the join.
const std::vector<std::string> kPartContainer = {"-f", "mp4", "-map_chapters", "-1"};

// The video encoder's options with its threads: an encoder whose thread pool
// ignores the CPU set is given the size of its pool in its parameters.
std::vector<std::string> ThreadedVideoOptions(const std::vector<std::string>& video, const EncodeOptions& options) {
  if (options.threads == 0 || !options.profile.poolIgnoresCpuSet) return video;
  return WithValue(video, "-x265-params", "pools=" + std::to_string(options.threads), ":");
}

// A filter that draws subtitles, given the pictures of a piece at the times
// they have in the whole file, and handing them on at their own.
std::string AtWholeFileTimes(const std::string& filter, const EncodeOptions& options) {
  if (!options.pieceStart || filter.empty()) return filter;
  const std::string shift = SecondsText(*options.pieceStart) + "/TB";
  return "setpts=PTS+" + shift + "," + filter + ",setpts=PTS-" + shift;
}

// The marks of the output's audio tracks: the first one the default.
std::vector<std::string> AudioMarks(const EncodeOptions& options) {
  std::vector<std::string> marks;
  if (options.audio.size() <= 1) return marks;
  Append(marks, {"-disposition:a:0", "default"});
  for (std::size_t i = 1; i < options.audio.size(); ++i) Append(marks, {"-disposition:a:" + std::to_string(i), "0"});
  return marks;
}

// No subtitle track is shown unasked.
const std::vector<std::string> kSubtitleMark = {"-disposition:s", "0"};

// The source's tags the output keeps: QuickTime keys in place of every
// other tag, else beside the source's own.
std::vector<std::string> TagOptions(const EncodeOptions& options) {
  std::vector<std::string> tags;
  if (std::any_of(options.tags.begin(), options.tags.end(), IsQuickTimeKey)) Append(tags, {"-map_metadata:g", "-1"});
  for (const KeptTag& tag : options.tags) Append(tags, {"-metadata", tag.key + "=" + tag.value});
  return tags;
}

// The options of the part the command writes: a piece of the video keeps no
// other stream and no tag, and the join is given those.
EncodeOptions PartOptions(const EncodeOptions& whole) {
  EncodeOptions options = whole;
  if (options.part == EncodedPart::VideoPiece) {
    options.audio.clear();
    options.keptSubtitles.clear();
  }
  if (options.part != EncodedPart::Whole) options.tags.clear();
  return options;
}

}  // namespace

std::string PathArgument(const std::string& path) {
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

std::string CommandText(const CommandLine& command) {
  std::string text = IsPlain(command.program) ? command.program : Quoted(command.program);
  for (const std::string& argument : command.arguments) text += " " + (IsPlain(argument) ? argument : Quoted(argument));
  return text;
}

CommandLine BuildInfoCommand(const std::string& source) {
  return {kEncoderProgram, {"-i", PathArgument(source)}};
}

CopiedStreams CopiedBy(const EncodeOptions& options) {
  CopiedStreams copied;
  copied.video = CopiesVideo(options);
  const bool allCopied = std::all_of(options.audio.begin(), options.audio.end(),
                                     [](const AudioTrack& track) { return track.copy; });
  copied.audio = !options.audio.empty() && allCopied;
  copied.audioConverted = !allCopied;
  return copied;
}

CommandLine BuildEncodeCommand(const EncodeOptions& whole) {
  const EncodeOptions options = PartOptions(whole);
  const OutputProfile& profile = options.profile;
  const bool video = options.part != EncodedPart::AllButVideo;
  CommandLine command{kEncoderProgram, {"-y"}};
  std::vector<std::string>& a = command.arguments;
  // The other streams keep the source's own times: the join moves them back
  // by the file's start, as the whole command's reading of the file would.
  if (!video) a.push_back("-copyts");
  if (options.pieceStart) Append(a, {"-ss", SecondsText(*options.pieceStart)});
  if (options.pieceLength) Append(a, {"-t", SecondsText(*options.pieceLength)});
  Append(a, {"-i", PathArgument(options.input)});
  const bool copyVideo = CopiesVideo(options);
  const bool encodesVideo = video && !copyVideo;
  const CopiedStreams copied = CopiedBy(options);
  if (encodesVideo) {
    if (options.capFrameRate) Append(a, {"-r", std::to_string(profile.frameRateCap)});
    VideoChain chain = ChainOf(options);
    if (options.overlaidSubtitle) {
      Append(a, {"-filter_complex", OverlayGraph(chain, *options.overlaidSubtitle)});
    } else {
      if (!options.videoFilter.empty()) chain.before.push_back(AtWholeFileTimes(options.videoFilter, options));
      chain.before.insert(chain.before.end(), chain.after.begin(), chain.after.end());
      if (!chain.before.empty()) Append(a, {"-vf", Joined(chain.before)});
    }
  }
  if (video) Append(a, {"-map", encodesVideo && options.overlaidSubtitle ? "[video]" : "0:V:0"});
  if (options.pieceLimit) Append(a, {"-t", SecondsText(*options.pieceLimit)});
  for (const AudioTrack& track : options.audio) Append(a, {"-map", "0:a:" + std::to_string(track.track) + "?"});
  for (const int track : options.keptSubtitles) Append(a, {"-map", "0:s:" + std::to_string(track)});
  const bool quickTimeKeys = std::any_of(options.tags.begin(), options.tags.end(), IsQuickTimeKey);
  Append(a, options.part == EncodedPart::Whole ? ContainerOptions(profile.outputOptions, quickTimeKeys) : kPartContainer);
  if (copyVideo && video) {
    Append(a, {"-c:v", "copy"});
  } else if (encodesVideo && KeepsHdr(options)) {
    Append(a, ThreadedVideoOptions(profile.hdrVideoOptions, options));
    Append(a, ColourOptions(*options.hdr));
  } else if (encodesVideo) {
    Append(a, ThreadedVideoOptions(profile.videoOptions, options));
    if (options.hdr) Append(a, ColourOptions(kBt709));
  }
  if (video && !profile.codecTag.empty()) Append(a, {"-tag:v", profile.codecTag});
  if (encodesVideo && !profile.squarePixels) {
    Append(a, {"-s", std::to_string(options.size.width) + "x" + std::to_string(options.size.height)});
  }
  // A copied track takes no option of the encoder (an encoder's option
  // would be set on the copy and refused): with one, each encoded track gets
  // the profile's audio options for itself.
  const bool someCopied =
      std::any_of(options.audio.begin(), options.audio.end(), [](const AudioTrack& track) { return track.copy; });
  if (!someCopied && (copied.audioConverted || encodesVideo)) Append(a, profile.audioOptions);
  for (std::size_t i = 0; someCopied && i < options.audio.size(); ++i) {
    if (options.audio[i].copy)
      Append(a, {"-c:a:" + std::to_string(i), "copy"});
    else
      Append(a, TrackOptions(profile.audioOptions, i));
  }
  Append(a, AudioMarks(options));
  if (!options.keptSubtitles.empty()) Append(a, {"-c:s", "mov_text"});
  if (!options.keptSubtitles.empty()) Append(a, kSubtitleMark);
  Append(a, TagOptions(options));
  const bool poolGiven = encodesVideo && profile.poolIgnoresCpuSet;
  if (options.threads > 0 && !poolGiven && (encodesVideo || copied.audioConverted))
    Append(a, {"-threads", std::to_string(options.threads)});
  a.push_back(PathArgument(options.output));
  return command;
}

bool EncodableInPieces(const EncodeOptions& options, bool interlaced) {
  return !CopiesVideo(options) && !options.capFrameRate && !options.overlaidSubtitle &&
         !(interlaced && options.profile.squarePixels);
}

CommandLine BuildJoinCommand(const JoinOptions& join) {
  const EncodeOptions& options = join.whole;
  const OutputProfile& profile = options.profile;
  CommandLine command{kEncoderProgram, {"-y", "-f", "concat", "-i", PathArgument(join.pieceList)}};
  std::vector<std::string>& a = command.arguments;
  if (join.rest)
    Append(a, {"-copyts", "-itsoffset", SecondsText(-join.fileStart), "-i", PathArgument(*join.rest)});
  const std::string source = join.rest ? "2" : "1";
  Append(a, {"-i", PathArgument(options.input), "-map", "0:v:0"});
  if (join.rest) Append(a, {"-map", "1"});
  Append(a, {"-c", "copy", "-map_chapters", source});
  // The source's own tags, as the whole command keeps them (TagOptions).
  const bool quickTimeKeys = std::any_of(options.tags.begin(), options.tags.end(), IsQuickTimeKey);
  if (!quickTimeKeys) Append(a, {"-map_metadata", source});
  Append(a, WithValue(ContainerOptions(profile.outputOptions, quickTimeKeys), "-movflags", "+faststart", ""));
  if (!profile.codecTag.empty()) Append(a, {"-tag:v", profile.codecTag});
  Append(a, AudioMarks(options));
  if (!options.keptSubtitles.empty()) Append(a, kSubtitleMark);
  Append(a, TagOptions(options));
  a.push_back(PathArgument(options.output));
  return command;
}

std::string PieceListText(const std::vector<std::string>& names, const std::vector<std::int64_t>& lengths) {
  std::string text = "ffconcat version 1.0\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += "file " + names[i] + "\n";
    if (i < lengths.size()) text += "duration " + SecondsText(lengths[i]) + "\n";
  }
  return text;
}

}  // namespace vantreo
