#include "convert/subtitles.h"

#include <string_view>

#include "convert/command_split.h"
#include "convert/paths.h"
#include "lang/text_lookup.h"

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

// The length of the UTF-8 sequence that lead starts; 0 for a byte that cannot
// start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = SequenceLength(lead);
    if (length == 0 || i + length > bytes.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      unsigned char low = 0x80, high = 0xBF;
      if (k == 1 && lead == 0xE0) low = 0xA0;
      if (k == 1 && lead == 0xED) high = 0x9F;
      if (k == 1 && lead == 0xF0) low = 0x90;
      if (k == 1 && lead == 0xF4) high = 0x8F;
      if (next < low || next > high) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string SubtitleFileOf(const std::string& source) {
  return PathFolder(source) + PathBaseName(source) + ".srt";
}

bool SubtitlesAvailable(const std::string& source) { return IsFile(SubtitleFileOf(source)); }

std::string SubtitleCharacterSet(const std::string& language) {
  if (language == "Russian") return "CP1251";
  if (language == "Polski" || language == "Roman") return "CP1250";
  return "CP1252";
}

std::string SubtitleFilter(const std::string& subtitleFile, const std::string& characterSet) {
  // The filter option parser unescapes first-level specials, the filter graph
  // parser (which runs before it) the second-level ones.
  const std::string optionLevel = Escaped(subtitleFile, "\\':");
  const std::string graphLevel = Escaped(optionLevel, "\\'[],;");
  std::string filter = "subtitles=filename=" + graphLevel;
  if (!characterSet.empty()) filter += ":charenc=" + characterSet;
  return filter;
}

std::string SubtitleOption(const Program& p, const std::string& source) {
  if (p.form.chkSubtitles.value != 1 || !SubtitlesAvailable(source)) return {};
  const std::string file = SubtitleFileOf(source);
  // Without the right character set the encoder refuses a file that is not
  // UTF-8 and the whole run fails.
  const std::string characterSet = IsUtf8(ReadFileText(file)) ? "" : SubtitleCharacterSet(p.shared.CurrentLanguage);
  return " -vf " + QuoteArgument(SubtitleFilter(file, characterSet));
}

}  // namespace vantreo
