#pragma once
// Which of a source's audio and subtitle tracks the output takes, and what
// kind of subtitles a track holds.

#include <optional>
#include <string_view>
#include <vector>

#include "core/media/source_format.h"

namespace vantreo {

// Text (SubRip, ASS/SSA, mov_text, WebVTT: drawn by the subtitles filter,
// kept as mov_text) or pictures (DVD, DVB, Blu-ray PGS: drawn over the
// picture, never kept); Other for what neither can do (teletext, captions).
enum class SubtitleKind { Text, Picture, Other };

SubtitleKind SubtitleKindOf(const SourceStream& stream);

// True when the track names the interface language (a name of languages.h)
// by either of its ISO 639-2 codes.
bool InLanguage(const SourceStream& stream, std::string_view language);

// The track a viewer in the interface language takes: the first in that
// language, else the first marked default (or, where forcedCounts, marked
// forced), else the first; nothing among none.
std::optional<SourceStream> ChooseTrack(const std::vector<SourceStream>& tracks, std::string_view language,
                                        bool forcedCounts);

// The source's streams of one kind, in its order.
std::vector<SourceStream> StreamsOfKind(const std::vector<SourceStream>& streams, StreamKind kind);

// The subtitle tracks the subtitles filter or the overlay can draw.
std::vector<SourceStream> DrawableSubtitles(const std::vector<SourceStream>& streams);

}  // namespace vantreo
