/*
 * Splits given file names into queue sources, subtitles and names that are no video, then pairs
 * the subtitles with videos and words the outcome as text lines. SortGivenFiles works on the
 * names; MatchSubtitles takes subtitles and a list of videos, and may ask the file system whether
 * two paths are one file. GivenFilesLines turns the left-out names and the matches into messages.
 */
#include "core/queue/given_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/paths.h"
#include "core/files/video_files.h"
#include "core/media/subtitles.h"

namespace vantreo {
namespace {

// The same text, or two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // With an error_code, a path that cannot be looked up gives false here instead of an exception.
  return a == b || std::filesystem::equivalent(a, b, error);
}

}  // namespace

bool IsNoVideoFileName(std::string_view name) { return !LowerExtension(name).empty() && !IsVideoFileName(name); }

GivenFiles SortGivenFiles(const std::vector<std::string>& files, bool leaveOutNoVideos) {
  GivenFiles sorted;
  for (const std::string& file : files) {
    // Tested first, so a subtitle name never lands among noVideos, whatever its extension.
    if (IsSubtitleFileName(file))
      sorted.subtitles.push_back(file);
    else if (leaveOutNoVideos && IsNoVideoFileName(file))
      sorted.noVideos.push_back(file);
    else
      sorted.sources.push_back(file);
  }
  return sorted;
}

std::vector<SubtitleMatch> MatchSubtitles(const std::vector<std::string>& subtitles,
                                          const std::vector<std::string>& videos) {
  std::vector<SubtitleMatch> matches;
  for (const std::string& subtitle : subtitles) {
    SubtitleMatch match{subtitle, std::nullopt};
    const auto video = std::find_if(videos.begin(), videos.end(), [&subtitle](const std::string& video) {
      // The comparison of names comes first, so SameFile, which may go to the disk, runs just for
      // pairs whose base names agree.
      return PathBaseName(PathFileName(video)) == PathBaseName(PathFileName(subtitle)) &&
             SameFile(SubtitleFileOf(video), subtitle);
    });
    if (video != videos.end()) match.video = *video;
    matches.push_back(std::move(match));
  }
  return matches;
}

std::vector<std::string> GivenFilesLines(const TextLookup& texts, const std::vector<std::string>& noVideos,
                                         const std::vector<SubtitleMatch>& subtitles, bool subtitlesOn) {
  std::vector<std::string> lines;
  for (const std::string& file : noVideos) lines.push_back(FillMarks(texts.GetText(kKeyFileLeftOut), {file}));
  for (const SubtitleMatch& match : subtitles) {
    if (!match.video)
      lines.push_back(FillMarks(texts.GetText(kKeySubtitleLeftOut), {match.subtitle}));
    else
      lines.push_back(
          FillMarks(texts.GetText(subtitlesOn ? kKeySubtitleBurnt : kKeySubtitleOff), {match.subtitle, *match.video}));
  }
  return lines;
}

}  // namespace vantreo
