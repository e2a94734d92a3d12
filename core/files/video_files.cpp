/*
 * Holds one table of MIME types and extensions and answers from it both the patterns for a dialog
 * and whether a name is a video's. The name tests go through LowerExtension, which cuts the
 * extension with the path helpers, so case does not matter to them. Extensions stand in the table
 * in lower case without a dot, and a new entry must do the same to be found.
 */
#include "core/files/video_files.h"

#include <algorithm>
#include <cctype>

#include "core/files/paths.h"
#include "core/media/subtitles.h"

namespace vantreo {

std::span<const VideoType> VideoTypes() {
  // Static because the returned span only points into the vector, which has to outlive the call.
  static const std::vector<VideoType> types = {
      {"video/mp4", {"mp4", "m4v", "mp4v"}},
      {"video/x-m4v", {"m4v"}},
      {"video/quicktime", {"mov", "qt"}},
      {"video/x-msvideo", {"avi"}},
      {"video/vnd.avi", {"avi"}},
      {"video/avi", {"avi"}},
      {"video/msvideo", {"avi"}},
      {"video/x-matroska", {"mkv"}},
      {"video/webm", {"webm"}},
      {"video/mpeg", {"mpg", "mpeg", "mpe", "m1v", "m2v", "vob"}},
      {"video/mp2t", {"ts", "m2ts", "mts"}},
      {"video/vnd.dlna.mpeg-tts", {"m2t", "tts"}},
      {"video/x-flv", {"flv"}},
      {"video/x-ms-wmv", {"wmv"}},
      {"video/x-ms-asf", {"asf"}},
      {"video/3gpp", {"3gp", "3gpp"}},
      {"video/3gpp2", {"3g2", "3gpp2"}},
      {"video/ogg", {"ogv"}},
      {"video/x-ogm+ogg", {"ogm"}},
      {"video/x-theora+ogg", {"ogg"}},
      {"video/dv", {"dv"}},
      {"video/x-nut", {"nut"}},
      {"video/mj2", {"mj2", "mjp2"}},
      {"video/vnd.rn-realvideo", {"rv", "rvx"}},
  };
  return types;
}

std::vector<std::string> VideoFilePatterns() {
  std::vector<std::string> lower;
  for (const VideoType& type : VideoTypes())
    for (const std::string_view extension : type.extensions) {
      const std::string pattern = "*." + std::string(extension);
      // Several types share an extension, such as "avi" and "m4v"; the search keeps the first and
      // the order of the table.
      if (std::find(lower.begin(), lower.end(), pattern) == lower.end()) lower.push_back(pattern);
    }
  std::vector<std::string> patterns = lower;
  // Each pattern is copied, so the lower case list stays intact. Mixed case such as "Clip.Mp4"
  // matches no pattern here, though IsVideoFileName accepts it.
  for (std::string pattern : lower) {
    std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    patterns.push_back(pattern);
  }
  return patterns;
}

std::string LowerExtension(std::string_view path) {
  const std::string fileName = PathFileName(path);
  const std::string base = PathBaseName(fileName);
  // The base name is a prefix of the file name, so the rest is the extension with its dot:
  // "CLIP.MKV" leaves ".MKV", and ".mp4" leaves nothing.
  std::string extension = fileName.substr(base.size());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool IsVideoFileName(std::string_view name) {
  const std::string extension = LowerExtension(name);
  // Without this return, substr(1) below would throw on an empty extension.
  if (extension.empty()) return false;
  for (const VideoType& type : VideoTypes())
    if (std::find(type.extensions.begin(), type.extensions.end(), std::string_view(extension).substr(1)) !=
        type.extensions.end())
      return true;
  return false;
}

bool IsSubtitleFileName(std::string_view name) {
  const std::string extension = LowerExtension(name);
  return std::find(std::begin(kSubtitleExtensions), std::end(kSubtitleExtensions), extension) !=
         std::end(kSubtitleExtensions);
}

}  // namespace vantreo
