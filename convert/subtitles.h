#pragma once
// Subtitles burnt into the picture: a SubRip file with the source's base name
// beside the source is drawn by the encoder's own subtitle filter.

#include <string>

#include "model/program.h"

namespace vantreo {

// The subtitle file that belongs to a source: its folder, its base name, ".srt".
std::string SubtitleFileOf(const std::string& source);

// True when the source's subtitle file exists.
bool SubtitlesAvailable(const std::string& source);

// The character set of a subtitle file that is not UTF-8, as the encoder's
// text conversion names it: the usual 8-bit set of the user's language.
std::string SubtitleCharacterSet(const std::string& language);

// The subtitle filter for a file: "subtitles=filename=" and the path escaped
// for both unescaping passes of a filter argument, then ":charenc=" and
// characterSet unless that is empty.
std::string SubtitleFilter(const std::string& subtitleFile, const std::string& characterSet);

// The encoder options that burn in the subtitles of source (" -vf " and the
// quoted filter) when the subtitles box is ticked and the subtitle file
// exists now; empty otherwise.
std::string SubtitleOption(const Program& p, const std::string& source);

}  // namespace vantreo
