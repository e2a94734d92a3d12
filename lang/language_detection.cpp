#include "lang/language_detection.h"

#include <array>
#include <string_view>

namespace vantreo {
namespace {

constexpr std::string_view kDefaultLanguage = "English";

// Tested in this order; the first one contained in the display name wins. The
// list mixes native and English names because the display name comes in the
// system's own display language ("Français (France)" on a French system,
// "Romanian" on an English one).
constexpr std::array<std::string_view, 8> kDetectedLanguages = {
    "Français", "Español", "Dutch", "Russian", "Polski", "Português", "Roman", "Italiano"};

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;  // bytes taken in the text; 0 when not valid UTF-8
};

CodePoint DecodeFirst(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, length};
}

std::string Encode(char32_t value) {
  std::string bytes;
  if (value < 0x80) {
    bytes += static_cast<char>(value);
  } else if (value < 0x800) {
    bytes += static_cast<char>(0xC0 | (value >> 6));
    bytes += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    bytes += static_cast<char>(0xE0 | (value >> 12));
    bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (value >> 18));
    bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (value & 0x3F));
  }
  return bytes;
}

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
  return Encode(UpperCase(first.value)) + std::string(text.substr(first.length));
}

}  // namespace

std::string DetectSystemLanguage(const std::string& displayName) {
  for (const std::string_view language : kDetectedLanguages) {
    if (displayName.find(language) != std::string::npos) return std::string(language);
  }
  return std::string(kDefaultLanguage);
}

std::string SystemLanguageDisplayName(const std::string& languageNativeName, const std::string& countryNativeName) {
  std::string name = WithCapitalInitial(languageNativeName);
  if (!countryNativeName.empty()) name += " (" + countryNativeName + ")";
  return name;
}

}  // namespace vantreo
