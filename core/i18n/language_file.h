#pragma once
// The language file "Languages": records of ten fields, the key and its text in
// each of the nine languages, all in one UTF-8 file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// The records of a language file, in file order, each kept unsplit.
using TextTable = std::vector<std::string>;

// The name of the language file in the program folder.
inline constexpr const char* kLanguageFileName = "Languages";

// Splits the text of a language file at every record separator ("§" CR LF CR
// LF "§"), from left to right; nothing is trimmed. An empty text has no records.
TextTable SplitLanguageText(std::string_view text);

// The records of the file; nothing when it cannot be read.
std::optional<TextTable> LoadLanguageFile(const std::string& path);

// Field `column` of a record (fields end with "|" CR LF); empty when the
// record has fewer fields.
std::string_view RecordField(std::string_view record, std::size_t column);

}  // namespace vantreo
