#pragma once
// Reads duration, frame size and frame rate out of the encoder's report on a
// source file (the console text of "ffmpeg -i source").

#include <string>

namespace vantreo {

// Returns the media information text "duration|width|height|rate":
// duration in whole seconds (cut, never rounded up; 0 when unknown), the frame
// size as the picture is displayed (width text may keep a leading blank: read
// it with LeadingNumber), the average frame rate (0 when unknown). Returns ""
// when the report describes no readable video stream.
std::string ParseMediaInfo(const std::string& report);

}  // namespace vantreo
