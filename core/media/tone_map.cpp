#include "core/media/tone_map.h"

#include <algorithm>
#include <iterator>

namespace vantreo {
namespace {

// The tags the scaling library knows by the encoder's names; a source's
// other tags are left for it to read from the pictures.
constexpr std::string_view kKnownPrimaries[] = {"bt709", "bt2020", "smpte432"};
constexpr std::string_view kKnownMatrices[] = {"bt709", "bt2020nc", "bt2020c"};

template <std::size_t N>
bool Known(const std::string_view (&names)[N], const std::string& name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

// The picture's transfer is named, so that its light is read right even
// where the pictures themselves carry no tags; 100 cd/m2 is the white of
// standard range on both sides.
std::string ToneMapFilter(const ColourTags& source, std::string_view curve, std::string_view knee) {
  std::string linear = "zscale=tin=" + source.transfer;
  if (Known(kKnownPrimaries, source.primaries)) linear += ":pin=" + source.primaries;
  if (Known(kKnownMatrices, source.matrix)) linear += ":min=" + source.matrix;
  if (source.range == "tv" || source.range == "pc") linear += ":rin=" + source.range;
  linear += ":t=linear:npl=100";
  return linear + ",format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=" + std::string(curve) + ":param=" +
         std::string(knee) + ":desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p";
}

}  // namespace vantreo
