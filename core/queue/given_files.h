#pragma once
// The files a user gives (on the command line, or dropped on the window)
// that are no entries of the queue: subtitle files, which go with the video
// of the same base name in their folder, and, where the caller asks, files
// whose name says they are no video.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/i18n/text_lookup.h"

namespace vantreo {

// Keys of the language file.
inline constexpr const char* kKeyFileLeftOut = "file_leftOut";
inline constexpr const char* kKeySubtitleBurnt = "subtitle_burnt";
inline constexpr const char* kKeySubtitleOff = "subtitle_off";
inline constexpr const char* kKeySubtitleLeftOut = "subtitle_leftOut";


// True for a name with an extension that is none of a video type's. A name
// without one may be a video all the same: it is no such name.
bool IsNoVideoFileName(std::string_view name);

struct SubtitleMatch {
  std::string subtitle;
  std::optional<std::string> video;  // the video it goes with; nothing when none takes it
  bool operator==(const SubtitleMatch&) const = default;
};

struct GivenFiles {
  std::vector<std::string> sources;        // the files for the queue, in the order given
  std::vector<std::string> subtitles;      // the subtitle files, in the order given
  std::vector<std::string> noVideos;       // files whose name says they are no video
  bool operator==(const GivenFiles&) const = default;
};

// Sorts the files given by their names: subtitle files apart, and with
// leaveOutNoVideos the files whose name says they are no video; the rest
// are sources.
GivenFiles SortGivenFiles(const std::vector<std::string>& files, bool leaveOutNoVideos);

// Each subtitle file with the video among videos (the queue as it stands)
// whose subtitle file it is (SubtitleFileOf: the same folder and base name,
// the file the batch burns in), in the order given.
std::vector<SubtitleMatch> MatchSubtitles(const std::vector<std::string>& subtitles,
                                          const std::vector<std::string>& videos);

// One line for each file left out for its name, then one for each subtitle
// file: the video it goes with (burnt in when subtitlesOn, else said to be
// unused), or that it is left out.
std::vector<std::string> GivenFilesLines(const TextLookup& texts, const std::vector<std::string>& noVideos,
                                         const std::vector<SubtitleMatch>& subtitles, bool subtitlesOn);

}  // namespace vantreo
