#pragma once
// Texts of the encoder's report that decide what becomes of a file.

#include <string_view>

namespace vantreo {

// The source cannot be read.
inline constexpr std::string_view kUnknownFormatMarker = "Unknown format";
inline constexpr std::string_view kMissingFileMarker = "no such file or directory";
// The duration is only a guess from the bit rate.
inline constexpr std::string_view kEstimatedDurationMarker = "Estimating duration from bitrate";
// A full disk (encoder 5.1 says nothing and exits 0).
inline constexpr std::string_view kNoSpaceMarker = "No space left on device";

inline bool Says(std::string_view report, std::string_view marker) {
  return report.find(marker) != std::string_view::npos;
}

}  // namespace vantreo
