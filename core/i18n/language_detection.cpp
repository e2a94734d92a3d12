#include "core/i18n/language_detection.h"

#include "core/i18n/languages.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

bool InRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Upper case for the letters that begin language names: Latin (ASCII, Latin-1,
// Latin Extended-A), Greek and Cyrillic. Anything else stays as it is.
char32_t UpperCase(char32_t c) {
  if (InRange(c, U'a', U'z')) return c - 0x20;
  if (InRange(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;  // à..þ, not ÷
  if (c == 0xFF) return 0x178;                                // ÿ -> Ÿ
  // Latin Extended-A pairs upper and lower case letters; the parity of the
  // lower case letter changes after ĸ and again after ŉ.
  if (c == 0x131) return U'I';  // dotless ı
  if (InRange(c, 0x101, 0x137) && c % 2 == 1) return c - 1;
  if (InRange(c, 0x13A, 0x148) && c % 2 == 0) return c - 1;
  if (InRange(c, 0x14B, 0x177) && c % 2 == 1) return c - 1;
  if (InRange(c, 0x17A, 0x17E) && c % 2 == 0) return c - 1;
  if (InRange(c, 0x3B1, 0x3C9) && c != 0x3C2) return c - 0x20;  // α..ω, not final ς
  if (InRange(c, 0x430, 0x44F)) return c - 0x20;                // а..я
  if (InRange(c, 0x450, 0x45F)) return c - 0x50;                // ѐ..џ
  return c;
}

std::string WithCapitalInitial(std::string_view text) {
  const CodePoint first = DecodeFirst(text);
  if (first.length == 0) return std::string(text);
  return EncodeUtf8(UpperCase(first.value)) + std::string(text.substr(first.length));
}

}  // namespace

std::string DetectSystemLanguage(const std::string& displayName) {
  for (const std::string_view language : kDetectionOrder) {
    if (displayName.find(language) != std::string::npos) return std::string(language);
  }
  return std::string(kEnglish);
}

std::string SystemLanguageDisplayName(const LanguageNames& names) {
  bool inEnglish = false;
  for (const Language& language : kLanguages)
    if (language.code == names.code) inEnglish = language.namedInEnglish;
  std::string name = WithCapitalInitial(inEnglish ? names.englishLanguage : names.nativeLanguage);
  const std::string& country = inEnglish ? names.englishCountry : names.nativeCountry;
  if (!country.empty()) name += " (" + country + ")";
  return name;
}

}  // namespace vantreo
