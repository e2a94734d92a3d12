// The language file as any text: LoadLanguageText splits it into records and
// GetText looks keys up in every language. The records joined by the record
// separator give the text back, and every text found is a piece of the file.

#include <array>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lang/text_lookup.h"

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
  vantreo::Shared shared;
  vantreo::LoadLanguageText(shared, text);
  FUZZ_CHECK(Joined(shared.TextTable) == text);

  std::vector<std::string> keys = {"frmCaption", "cmdConvert_ing", ""};
  for (std::size_t i = 0; i < shared.TextTable.size() && i < kMostRecordsLookedUp; ++i) {
    const std::string& record = shared.TextTable[i];
    keys.push_back(record.substr(0, record.find(kFieldSeparator)));
  }
  for (const std::string& key : keys) {
    for (const char* language : kLanguages) {
      shared.CurrentLanguage = language;
      const std::string found = vantreo::GetText(shared, key);
      FUZZ_CHECK(found.empty() || text.find(found) != std::string::npos);
      FUZZ_CHECK(found.find(kFieldSeparator) == std::string::npos);
    }
  }
  return 0;
}
