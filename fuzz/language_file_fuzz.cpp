// The language file as any text: SplitLanguageText splits it into records and
// TextLookup looks keys up in every language. The records joined by the record
// separator give the text back, and every text found is a piece of the file.

#include <array>
#include <string>
#include <vector>

#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "fuzz_support.h"

namespace {

const std::string kRecordSeparator = "\xC2\xA7\r\n\r\n\xC2\xA7";
const std::string kFieldSeparator = "|\r\n";

// Every column of the file, and a name that selects none of them.
constexpr std::array<const char*, 11> kLanguages = {"English", "Français", "Español", "Dutch",
                                                     "Russian", "Polski", "Português", "Roman",
                                                     "Italiano", "Deutsch", ""};

constexpr std::size_t kMostRecordsLookedUp = 8;

std::string Joined(const std::vector<std::string>& records) {
  std::string text;
  for (std::size_t i = 0; i < records.size(); ++i) text += (i == 0 ? "" : kRecordSeparator) + records[i];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vantreo::TextLookup lookup;
  lookup.SetTable(vantreo::SplitLanguageText(text));
  const vantreo::TextTable& table = lookup.Table();
  FUZZ_CHECK(Joined(table) == text);

  std::vector<std::string> keys = {"frmCaption", "cmdConvert_ing", ""};
  for (std::size_t i = 0; i < table.size() && i < kMostRecordsLookedUp; ++i) {
    const std::string& record = table[i];
    keys.push_back(record.substr(0, record.find(kFieldSeparator)));
    FUZZ_CHECK(keys.back() == vantreo::RecordField(record, 0));
  }
  for (const std::string& key : keys) {
    for (const char* language : kLanguages) {
      lookup.SetLanguage(language);
      const std::string found = lookup.GetText(key);
      FUZZ_CHECK(found.empty() || text.find(found) != std::string::npos);
      FUZZ_CHECK(found.find(kFieldSeparator) == std::string::npos);
      // Naming the language gives the same as making it the current one.
      if (language[0] != '\0') FUZZ_CHECK(lookup.GetText(key, language) == found);
    }
  }
  return 0;
}
