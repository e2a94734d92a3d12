#include "lang/text_lookup.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "lang/code_points.h"

namespace vantreo {
namespace {

// "§" CR LF CR LF "§": a record's last text ends with "§", an empty line
// follows, and the next record's key starts with "§".
constexpr std::string_view kRecordSeparator = "\xC2\xA7\r\n\r\n\xC2\xA7";
constexpr std::string_view kFieldSeparator = "|\r\n";

// Column n + 1 of the language file holds the language named kLanguageColumns[n];
// column 0 is the key itself.
constexpr std::array<std::string_view, 9> kLanguageColumns = {
    "English", "Français", "Español", "Dutch", "Russian", "Polski", "Português", "Roman", "Italiano"};
constexpr std::size_t kKeyColumn = 0;
constexpr std::size_t kEnglishColumn = 1;
// A text shorter than this, in characters, falls back to English.
constexpr std::size_t kShortestText = 2;

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

std::size_t ColumnOf(std::string_view language) {
  for (std::size_t i = 0; i < kLanguageColumns.size(); ++i) {
    if (kLanguageColumns[i] == language) return i + 1;
  }
  return kKeyColumn;
}

// Field `column` of a record; empty when the record has fewer fields.
std::string_view FieldOf(std::string_view record, std::size_t column) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < column; ++i) {
    const std::size_t separator = record.find(kFieldSeparator, start);
    if (separator == std::string_view::npos) return {};
    start = separator + kFieldSeparator.size();
  }
  const std::size_t end = record.find(kFieldSeparator, start);
  return record.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

std::string ReadFileText(const std::string& path) {
  return ReadWholeFile(path).value_or(std::string());
}

bool LoadLanguageFile(Shared& shared, const std::string& path) {
  const std::optional<std::string> text = ReadWholeFile(path);
  LoadLanguageText(shared, text.value_or(std::string()));
  return text.has_value();
}

void LoadLanguageText(Shared& shared, const std::string& text) {
  shared.TextTable.clear();
  if (text.empty()) return;

  std::size_t start = 0;
  for (;;) {
    const std::size_t separator = text.find(kRecordSeparator, start);
    if (separator == std::string::npos) break;
    shared.TextTable.push_back(text.substr(start, separator - start));
    start = separator + kRecordSeparator.size();
  }
  shared.TextTable.push_back(text.substr(start));
}

std::string GetText(const Shared& shared, const std::string& key, const std::string& language) {
  const std::size_t column = ColumnOf(language.empty() ? shared.CurrentLanguage : language);
  std::string_view result;
  // No early exit: when a key occurs in several records, the last one wins.
  for (const std::string& record : shared.TextTable) {
    if (FieldOf(record, kKeyColumn) != key) continue;
    result = FieldOf(record, column);
    if (CodePointCount(result) < kShortestText) result = FieldOf(record, kEnglishColumn);
  }
  return std::string(result);
}

}  // namespace vantreo
