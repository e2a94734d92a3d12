#include "core/media/subtitles.h"

#include "core/files/file_text.h"
#include "core/files/paths.h"
#include "core/i18n/languages.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

// Puts a backslash before every character of specials.
std::string Escaped(const std::string& text, std::string_view specials) {
  std::string result;
  result.reserve(text.size() * 2);
  for (char c : text) {
    if (specials.find(c) != std::string_view::npos) result += '\\';
    result += c;
  }
  return result;
}

}  // namespace

std::string SubtitleFileOf(std::string_view source) {
  const std::string named = PathFolder(source) + PathBaseName(source);
  for (const std::string_view extension : kSubtitleExtensions)
    if (IsRegularFile(named + std::string(extension))) return named + std::string(extension);
  return named + std::string(kSubtitleExtensions[0]);
}

bool SubtitlesAvailable(const std::string& source) { return IsRegularFile(SubtitleFileOf(source)); }

std::string_view SubtitleCharacterSet(std::string_view language) {
  const Language* known = FindLanguage(language);
  return (known ? known : FindLanguage(kEnglish))->subtitleCharacterSet;
}

std::string SubtitleFilter(const std::string& subtitleFile, std::string_view characterSet) {
  // The filter option parser unescapes first-level specials, the filter graph
  // parser (which runs before it) the second-level ones.
  const std::string optionLevel = Escaped(subtitleFile, "\\':");
  const std::string graphLevel = Escaped(optionLevel, "\\'[],;");
  std::string filter = "subtitles=filename=" + graphLevel;
  if (!characterSet.empty()) filter += ":charenc=" + std::string(characterSet);
  return filter;
}

std::string SubtitleTrackFilter(const std::string& file, int track) {
  return SubtitleFilter(file, {}) + ":si=" + std::to_string(track);
}

std::string SubtitleFilterFor(const std::string& source, std::string_view language) {
  if (!SubtitlesAvailable(source)) return {};
  const std::string file = SubtitleFileOf(source);
  // Without the right character set the encoder refuses a file that is not
  // UTF-8 and the whole run fails.
  const std::string_view characterSet = IsUtf8(ReadFileText(file)) ? std::string_view() : SubtitleCharacterSet(language);
  return SubtitleFilter(file, characterSet);
}

}  // namespace vantreo
