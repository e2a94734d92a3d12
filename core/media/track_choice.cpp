/*
 * Classifies a source's streams and picks the track an output takes. StreamsOfKind and
 * DrawableSubtitles copy the matching streams in their given order, and that order settles ties in
 * ChooseTrack. SubtitleKindOf goes by the codec's name, InLanguage by the track's language tag.
 */
#include "core/media/track_choice.h"

#include <algorithm>
#include <iterator>

#include "core/i18n/languages.h"

namespace vantreo {
namespace {

// Names are compared whole and in this exact case, so a codec spelled otherwise becomes Other and
// DrawableSubtitles leaves it out.
constexpr std::string_view kTextCodecs[] = {"subrip", "srt", "ass", "ssa", "mov_text", "webvtt", "text"};
constexpr std::string_view kPictureCodecs[] = {"dvd_subtitle", "dvb_subtitle", "hdmv_pgs_subtitle", "xsub"};

template <std::size_t N>
bool Among(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

SubtitleKind SubtitleKindOf(const SourceStream& stream) {
  if (stream.kind != StreamKind::Subtitle) return SubtitleKind::Other;
  if (Among(kTextCodecs, stream.codec)) return SubtitleKind::Text;
  if (Among(kPictureCodecs, stream.codec)) return SubtitleKind::Picture;
  return SubtitleKind::Other;
}

bool InLanguage(const SourceStream& stream, std::string_view language) {
  const Language* known = FindLanguage(language);
  // An unknown interface language matches no track, and an untagged track matches no language,
  // even if one of the two codes were empty.
  return known && !stream.language.empty() &&
         (stream.language == known->trackCode || stream.language == known->otherTrackCode);
}

// Language outranks the marks: of two tracks in it the first is taken, even when the second is
// marked default. Where forcedCounts, forced and default rank equal and the earlier track wins.
std::optional<SourceStream> ChooseTrack(const std::vector<SourceStream>& tracks, std::string_view language,
                                        bool forcedCounts) {
  if (tracks.empty()) return std::nullopt;
  const auto inLanguage = std::find_if(tracks.begin(), tracks.end(),
                                       [language](const SourceStream& track) { return InLanguage(track, language); });
  if (inLanguage != tracks.end()) return *inLanguage;
  const auto marked = std::find_if(tracks.begin(), tracks.end(), [forcedCounts](const SourceStream& track) {
    return track.isDefault || (forcedCounts && track.forced);
  });
  return marked != tracks.end() ? *marked : tracks.front();
}

std::vector<SourceStream> StreamsOfKind(const std::vector<SourceStream>& streams, StreamKind kind) {
  std::vector<SourceStream> ofKind;
  std::copy_if(streams.begin(), streams.end(), std::back_inserter(ofKind),
               [kind](const SourceStream& stream) { return stream.kind == kind; });
  return ofKind;
}

std::vector<SourceStream> DrawableSubtitles(const std::vector<SourceStream>& streams) {
  std::vector<SourceStream> drawable;
  std::copy_if(streams.begin(), streams.end(), std::back_inserter(drawable),
               [](const SourceStream& stream) { return SubtitleKindOf(stream) != SubtitleKind::Other; });
  return drawable;
}

}  // namespace vantreo
