#pragma once
// The two encoder commands run for every source: the information run and the
// encoding run. They are argument vectors: every path reaches the encoder as
// exactly one argument, whatever characters it holds.

#include <string>
#include <vector>

#include "core/media/frame_size.h"
#include "core/media/output_profile.h"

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

struct EncodeOptions {
  std::string input;
  bool capFrameRate = false;  // "-r" and the profile's cap
  std::string videoFilter;    // burns the subtitles in; "-vf" when not empty
  FrameSize size;
  std::string output;
  OutputProfile profile = DefaultOutputProfile();
  // The source's streams already fit the profile: they are copied, unless a
  // video filter is to be applied.
  bool copyStreams = false;
  // The encoder's threads ("-threads", after the profile's options); 0: the
  // profile's choice.
  unsigned threads = 0;
};

// The complete command for the profile's MP4: the streams encoded at the
// given size, or copied as they are.
CommandLine BuildEncodeCommand(const EncodeOptions& options);

}  // namespace vantreo
