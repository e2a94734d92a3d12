#pragma once
// Subtitles burnt into the picture: a SubRip (".srt") or SubStation Alpha
// (".ass") file with the source's base name beside the source, or a text
// subtitle track of the source itself, is drawn by the encoder's own
// subtitle filter.

#include <string>
#include <string_view>

namespace vantreo {

// The extensions of the subtitle files that go with a source, in the order
// they are looked for.
inline constexpr std::string_view kSubtitleExtensions[] = {".srt", ".ass"};

// The subtitle file that belongs to a source: its folder, its base name and
// ".srt", or ".ass" when only that one is a file.
std::string SubtitleFileOf(std::string_view source);

// True when the source's subtitle file is a file now (after following links):
// a pipe would keep the encoder waiting for ever.
bool SubtitlesAvailable(const std::string& source);

// The character set of a subtitle file that is not UTF-8, as the encoder's
// text conversion names it: the usual 8-bit set of the interface language
// (that of English for a language the program does not know).
std::string_view SubtitleCharacterSet(std::string_view language);

// The subtitle filter for a file: "subtitles=filename=" and the path escaped
// for both unescaping passes of a filter argument, then ":charenc=" and
// characterSet unless that is empty.
std::string SubtitleFilter(const std::string& subtitleFile, std::string_view characterSet);

// The filter that burns in a text subtitle track of the file itself: its
// place among the file's subtitle streams ("si=").
std::string SubtitleTrackFilter(const std::string& file, int track);

// The filter that burns in the subtitles of source, as they are now: empty
// when it has no subtitle file. A file that is not UTF-8 is read in the
// character set of language.
std::string SubtitleFilterFor(const std::string& source, std::string_view language);

}  // namespace vantreo
