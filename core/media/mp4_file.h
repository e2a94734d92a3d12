#pragma once
// Reads back an MP4 file as the encoder left it: whether it is whole (every
// box within the file, the index written) and what its index says. An
// encoder that could not write everything (a full disk) may still exit with
// status 0; this is how a written file is proven.

#include <optional>
#include <string>

namespace vantreo {

enum class Mp4Problem {
  Unreadable,  // the file cannot be opened or read
  NotMp4,      // it does not start as an MP4 file
  Cut,         // a box runs past the end of the file: the writing stopped early
  NoIndex,     // the index ("moov") was never written, or lacks a header it needs
  NoVideo,     // the index describes no video track
};

struct Mp4Summary {
  double videoSeconds = 0;  // the first video track's, from its media header
};

struct Mp4Reading {
  std::optional<Mp4Summary> summary;  // set when the file is whole
  std::optional<Mp4Problem> problem;  // set otherwise
};

Mp4Reading ReadMp4File(const std::string& path);

}  // namespace vantreo
