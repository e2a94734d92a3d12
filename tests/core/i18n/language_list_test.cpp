// The one list of languages against everything that names languages: the
// columns of the delivered language file, the selector and the detection of a
// first start's language.

#include "core/i18n/languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/i18n/language_detection.h"
#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

const std::string kLanguageFile = VANTREO_SOURCE_DIR "/core/i18n/Languages";

bool HasCyrillic(std::string_view text) {
  while (!text.empty()) {
    const CodePoint c = DecodeFirst(text);
    if (c.length == 0) return false;
    if (c.value >= 0x400 && c.value <= 0x4FF) return true;
    text.remove_prefix(c.length);
  }
  return false;
}

class LanguageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<TextTable> table = LoadLanguageFile(kLanguageFile);
    ASSERT_TRUE(table.has_value()) << kLanguageFile;
    table_ = *table;
    lookup_.SetTable(table_);
  }
  TextTable table_;
  TextLookup lookup_;
};

TEST_F(LanguageListTest, NamesAndCodesAreUnique) {
  std::set<std::string_view> names, codes;
  for (const Language& language : kLanguages) {
    EXPECT_TRUE(names.insert(language.name).second) << language.name;
    EXPECT_TRUE(codes.insert(language.code).second) << language.code;
    EXPECT_TRUE(language.code.size() == 2 && std::all_of(language.code.begin(), language.code.end(),
                                                         [](char c) { return c >= 'a' && c <= 'z'; }))
        << language.code;
    EXPECT_FALSE(language.subtitleCharacterSet.empty()) << language.name;
  }
  EXPECT_EQ(kLanguages.front().name, kEnglish) << "column 1 is the English fallback of every text";
  EXPECT_NE(FindLanguage(kFrench), nullptr);
}

TEST_F(LanguageListTest, FindLanguageTakesExactNamesOnly) {
  for (const Language& language : kLanguages) {
    EXPECT_EQ(FindLanguage(language.name), &language) << language.name;
  }
  for (const char* other : {"", "english", "ENGLISH", "Polski ", " Dutch", "Deutsch", "Romanian", "Rom"}) {
    EXPECT_EQ(FindLanguage(other), nullptr) << '"' << other << '"';
  }
}

// Each language's name picks the column written in that language; the texts of
// one key, known by language code, show which column that is.
TEST_F(LanguageListTest, EachNameSelectsTheColumnOfItsLanguage) {
  const std::map<std::string_view, std::string> convertTab = {
      {"en", "Convert"},   {"fr", "Conversion"}, {"es", "Convertir"}, {"nl", "Converteren"}, {"ru", "Конвертация"},
      {"pl", "Konwersja"}, {"pt", "Converter"},  {"ro", "Conversie"}, {"it", "Conversione"}};
  ASSERT_EQ(convertTab.size(), kLanguages.size());
  for (const Language& language : kLanguages) {
    ASSERT_EQ(convertTab.count(language.code), 1u) << language.code;
    EXPECT_EQ(lookup_.GetText("tabMain_Convert", language.name), convertTab.at(language.code)) << language.name;
  }
}

// A profile named by product names alone reads the same in every language.
bool NamedByProductsAlone(std::string_view key) { return key == "profile_iphone-hevc-4k"; }

TEST_F(LanguageListTest, OnlyTheRussianColumnIsWrittenInCyrillic) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    const bool russian = kLanguages[i].code == "ru";
    for (const std::string& record : table_) {
      const std::string_view key = RecordField(record, 0);
      if (russian && NamedByProductsAlone(key)) continue;
      EXPECT_EQ(HasCyrillic(RecordField(record, i + 1)), russian) << kLanguages[i].name << " " << key;
    }
  }
}

TEST_F(LanguageListTest, EveryRecordHasAColumnForEachLanguage) {
  for (const std::string& record : table_) {
    std::size_t separators = 0;
    for (std::size_t at = record.find("|\r\n"); at != std::string::npos; at = record.find("|\r\n", at + 1)) ++separators;
    EXPECT_EQ(separators, kLanguages.size()) << RecordField(record, 0);
  }
}

// The selector offers every language, each once, Russian among them (before
// "Roman", which stays last: what the selector shows for a language it does
// not list).
TEST_F(LanguageListTest, TheSelectorOffersEveryLanguageOnce) {
  std::set<std::string_view> offered;
  for (const std::string_view entry : kSelectorLanguages) {
    EXPECT_NE(FindLanguage(entry), nullptr) << entry;
    EXPECT_TRUE(offered.insert(entry).second) << "offered twice: " << entry;
  }
  std::set<std::string_view> expected;
  for (const Language& language : kLanguages) expected.insert(language.name);
  EXPECT_EQ(offered, expected);
  EXPECT_EQ(kSelectorLanguages.back(), "Roman");
  EXPECT_EQ(kSelectorLanguages[kSelectorLanguages.size() - 2], "Russian");
}

// English is what remains when nothing else matches; every other language is
// looked for, once, and a display name holding just its name finds it.
TEST_F(LanguageListTest, TheDetectionLooksForEveryLanguageButEnglishOnce) {
  std::set<std::string_view> detected;
  for (const std::string_view name : kDetectionOrder) {
    EXPECT_NE(FindLanguage(name), nullptr) << name;
    EXPECT_TRUE(detected.insert(name).second) << "looked for twice: " << name;
  }
  EXPECT_EQ(detected.count(kEnglish), 0u);
  EXPECT_EQ(detected.size() + 1, kLanguages.size());
  for (const Language& language : kLanguages) {
    EXPECT_EQ(DetectSystemLanguage(std::string(language.name)), language.name);
  }
}

}  // namespace
}  // namespace vantreo
