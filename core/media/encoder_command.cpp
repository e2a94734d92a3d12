#include "core/media/encoder_command.h"

#include <algorithm>
#include <string>

namespace vantreo {
namespace {

// A relative path that begins with "-" would be read by the encoder as an
// option (or "-" as standard input), so it is written as "./-...", which names
// the same file.
std::string PathArgument(const std::string& path) {
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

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

// The container's options with the flag for QuickTime metadata added to its
// "-movflags" (a second one would replace the first).
std::vector<std::string> ContainerOptions(const std::vector<std::string>& output, bool quickTimeKeys) {
  std::vector<std::string> options = output;
  if (!quickTimeKeys) return options;
  const auto flags = std::find(options.begin(), options.end(), "-movflags");
  if (flags != options.end() && flags + 1 != options.end())
    *(flags + 1) += "+use_metadata_tags";
  else
    Append(options, {"-movflags", "+use_metadata_tags"});
  return options;
}

}  // namespace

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

CommandLine BuildEncodeCommand(const EncodeOptions& options) {
  const OutputProfile& profile = options.profile;
  CommandLine command{kEncoderProgram, {"-y", "-i", PathArgument(options.input)}};
  std::vector<std::string>& a = command.arguments;
  const bool copyVideo = CopiesVideo(options);
  const CopiedStreams copied = CopiedBy(options);
  std::string videoMap = "0:V:0";
  if (!copyVideo) {
    if (options.capFrameRate) Append(a, {"-r", std::to_string(profile.frameRateCap)});
    VideoChain chain = ChainOf(options);
    if (options.overlaidSubtitle) {
      Append(a, {"-filter_complex", OverlayGraph(chain, *options.overlaidSubtitle)});
      videoMap = "[video]";
    } else {
      if (!options.videoFilter.empty()) chain.before.push_back(options.videoFilter);
      chain.before.insert(chain.before.end(), chain.after.begin(), chain.after.end());
      if (!chain.before.empty()) Append(a, {"-vf", Joined(chain.before)});
    }
  }
  Append(a, {"-map", videoMap});
  for (const AudioTrack& track : options.audio) Append(a, {"-map", "0:a:" + std::to_string(track.track) + "?"});
  for (const int track : options.keptSubtitles) Append(a, {"-map", "0:s:" + std::to_string(track)});
  const bool quickTimeKeys = std::any_of(options.tags.begin(), options.tags.end(), IsQuickTimeKey);
  Append(a, ContainerOptions(profile.outputOptions, quickTimeKeys));
  if (copyVideo) {
    Append(a, {"-c:v", "copy"});
  } else if (KeepsHdr(options)) {
    Append(a, profile.hdrVideoOptions);
    Append(a, ColourOptions(*options.hdr));
  } else {
    Append(a, profile.videoOptions);
    if (options.hdr) Append(a, ColourOptions(kBt709));
  }
  if (!profile.codecTag.empty()) Append(a, {"-tag:v", profile.codecTag});
  if (!copyVideo && !profile.squarePixels) {
    Append(a, {"-s", std::to_string(options.size.width) + "x" + std::to_string(options.size.height)});
  }
  // A copied track takes no option of the encoder (an encoder's option
  // would be set on the copy and refused): with one, each encoded track gets
  // the profile's audio options for itself.
  const bool someCopied =
      std::any_of(options.audio.begin(), options.audio.end(), [](const AudioTrack& track) { return track.copy; });
  if (!someCopied && (copied.audioConverted || !copyVideo)) Append(a, profile.audioOptions);
  for (std::size_t i = 0; someCopied && i < options.audio.size(); ++i) {
    if (options.audio[i].copy)
      Append(a, {"-c:a:" + std::to_string(i), "copy"});
    else
      Append(a, TrackOptions(profile.audioOptions, i));
  }
  if (options.audio.size() > 1) {
    Append(a, {"-disposition:a:0", "default"});
    for (std::size_t i = 1; i < options.audio.size(); ++i) Append(a, {"-disposition:a:" + std::to_string(i), "0"});
  }
  if (!options.keptSubtitles.empty()) Append(a, {"-c:s", "mov_text", "-disposition:s", "0"});
  if (quickTimeKeys) Append(a, {"-map_metadata:g", "-1"});
  for (const KeptTag& tag : options.tags) Append(a, {"-metadata", tag.key + "=" + tag.value});
  if (options.threads > 0 && (!copyVideo || copied.audioConverted))
    Append(a, {"-threads", std::to_string(options.threads)});
  a.push_back(PathArgument(options.output));
  return command;
}

}  // namespace vantreo
