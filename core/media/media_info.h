#pragma once
// What the encoder's report on a source file (the console text of
// "ffmpeg -i source") says about its picture: duration, frame size, frame rate.
// The lines of the report's "Metadata:" blocks are the file's tags and never
// read (see encoder_report.h).

#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

struct MediaInfo {
  double durationSeconds = 0;  // whole seconds, cut (never rounded up); 0 when unknown
  int width = 0;               // the size the picture is displayed at
  int height = 0;
  double frameRate = 0;        // the average rate; 0 when unknown
  double announcedSeconds = 0; // the duration as announced, to the hundredth; 0 when unknown
  bool operator==(const MediaInfo&) const = default;
};

// Nothing when the report describes no readable video stream.
std::optional<MediaInfo> ParseMediaInfo(std::string_view report);

// True when the report describes streams, but none that ParseMediaInfo
// reads as the video: sound alone, or sound with a cover picture.
bool DescribesNoVideo(std::string_view report);

// True for a line that ParseMediaInfo reads: the duration, a stream (each
// one ends the lines that belong to the one before) or a display rotation.
// A report cut short keeps these lines, whatever lies between them.
bool IsMediaInfoLine(std::string_view line);

// The line of the report that describes the video stream ParseMediaInfo
// reads; empty when there is none.
std::string VideoStreamLine(std::string_view report);

}  // namespace vantreo
