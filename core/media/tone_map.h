#pragma once
// Pictures in high dynamic range (a PQ or HLG transfer) through a profile
// that plays only standard range: brought to linear light, their highlights
// compressed by a tone-mapping curve, and back to BT.709 in 8-bit 4:2:0.

#include <string>
#include <string_view>

namespace vantreo {

// A picture's colour tags as the encoder names them ("smpte2084", "bt2020",
// "bt2020nc"); empty where the source names none.
struct ColourTags {
  std::string transfer;
  std::string primaries;
  std::string matrix;
  std::string range;  // "tv", "pc"
  bool operator==(const ColourTags&) const = default;
};

// The tone-mapping curve: "mobius" keeps the picture linear up to its knee
// and compresses only above it, so a scene's diffuse white stays near where
// it was; "hable" darkens the whole picture (see bench/tone_map).
inline constexpr std::string_view kToneMapCurve = "mobius";
// Linear up to 70 % of the reference white: the knee at which both PQ and
// HLG keep the scene's mean luma within 10 % of its standard-range
// rendering with room to spare (-4.9 % and -6.6 %; 0.3, the curve's usual
// knee, darkens by 14 to 16 %, hable by 38 %).
inline constexpr std::string_view kToneMapKnee = "0.7";

// The filter chain from a picture with these tags to BT.709, limited range,
// yuv420p; curve and knee as given (the bench compares others).
std::string ToneMapFilter(const ColourTags& source, std::string_view curve = kToneMapCurve,
                          std::string_view knee = kToneMapKnee);

}  // namespace vantreo
