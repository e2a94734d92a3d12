/*
 * Cuts the language file into records at load time and a record into fields only on request.
 * RecordField scans from the record's start on each call and returns a view into it, so the record
 * must outlive the result.
 */
#include "core/i18n/language_file.h"

#include "core/files/file_text.h"

namespace vantreo {
namespace {

// "§" CR LF CR LF "§": a record's last text ends with "§", an empty line
// follows, and the next record's key starts with "§".
constexpr std::string_view kRecordSeparator = "\xC2\xA7\r\n\r\n\xC2\xA7";
constexpr std::string_view kFieldSeparator = "|\r\n";

}  // namespace

TextTable SplitLanguageText(std::string_view text) {
  TextTable table;
  if (text.empty()) return table;
  std::size_t start = 0;
  // The search resumes behind the whole separator, so the "§" on either side of the empty line is
  // dropped.
  for (std::size_t separator; (separator = text.find(kRecordSeparator, start)) != std::string_view::npos;
       start = separator + kRecordSeparator.size())
    table.emplace_back(text.substr(start, separator - start));
  table.emplace_back(text.substr(start));
  return table;
}

std::optional<TextTable> LoadLanguageFile(const std::string& path) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return std::nullopt;
  return SplitLanguageText(*text);
}

std::string_view RecordField(std::string_view record, std::size_t column) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < column; ++i) {
    const std::size_t separator = record.find(kFieldSeparator, start);
    // A record of two fields has columns 0 and 1; column 2 ends here.
    if (separator == std::string_view::npos) return {};
    start = separator + kFieldSeparator.size();
  }
  const std::size_t end = record.find(kFieldSeparator, start);
  return record.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace vantreo
