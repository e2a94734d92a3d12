#include "core/i18n/text_lookup.h"

#include "core/i18n/languages.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

constexpr std::size_t kKeyColumn = 0;
constexpr std::size_t kEnglishColumn = 1;
// A text shorter than this, in characters, falls back to English.
constexpr std::size_t kShortestText = 2;

// Column n + 1 holds kLanguages[n]; any other name selects the key column.
std::size_t ColumnOf(std::string_view language) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].name == language) return i + 1;
  return kKeyColumn;
}

}  // namespace

std::string FillMarks(std::string_view text, const std::vector<std::string>& values) {
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool mark = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t index = mark ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
    if (mark && index < values.size()) {
      filled += values[index];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

std::string TextLookup::GetText(std::string_view key, std::string_view language) const {
  if (showKeys_ && table_.empty()) return std::string(key);
  const std::size_t column = ColumnOf(language.empty() ? std::string_view(language_) : language);
  std::string_view result;
  // No early exit: when a key occurs in several records, the last one wins.
  for (const std::string& record : table_) {
    if (RecordField(record, kKeyColumn) != key) continue;
    result = RecordField(record, column);
    if (CodePointCount(result) < kShortestText) result = RecordField(record, kEnglishColumn);
  }
  return std::string(result);
}

}  // namespace vantreo
