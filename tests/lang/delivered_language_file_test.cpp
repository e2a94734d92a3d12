// The language file delivered with the program: complete, well formed, and
// copied into the program folder.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lang/text_lookup.h"

namespace vantreo {
namespace {

const std::string kSourceFile = VANTREO_SOURCE_DIR "/lang/Languages";
const std::string kProgramFolderFile = VANTREO_BIN_DIR "/Languages";
// The bar is what makes a line end a separator. A plain CR LF inside a text, as in the About text,
// stays part of the field.
const std::string kFieldSeparator = "|\r\n";

// The order is the column order of the file: field 0 of a record is the key, and field n belongs
// to kLanguages[n - 1].
const std::vector<std::string> kLanguages = {"English", "Français", "Español", "Dutch", "Russian",
                                             "Polski",  "Português", "Roman",  "Italiano"};

// Every key the program looks up.
const std::vector<std::string> kKeys = {
    "frmCaption",          "tabMain_Convert",      "tabMain_Options",     "tabMain_About",
    "cmdConvert",          "cmdSourceFile",        "cmdDestination",      "cmdCancel",
    "cmdGetNewVersion",    "cmdDonate",            "chkSubtitles",        "chkOverwrite",
    "chkShowVuzuDevod",    "lblTimeElapsed",       "lblTimeRemaining",    "lblLanguage",
    "txtAbout",            "cmdCheckVersion_ing",  "cmdCheckVersion_yes", "cmdCheckVersion_no",
    "cmdCheckVersion_nointernet", "cmdConvert_ing", "cmdConvert_ed",      "cmdCancel_ed",
    "cmdConvert_overwrite", "error_SourceDestintaionSame", "error_badsource", "error_badDestination",
    "error_TLdll_find",    "error_TLdll_register", "cmdYes",              "cmdNo",
    "cmdCancel_confirm",   "error_convertFailed"};

// Empty parts are kept, so n separators give n + 1 parts and the result has at least one element,
// even for empty text. "a|\r\nb|\r\n" split at the field separator gives "a", "b" and "". The
// separator must not be empty, or the search would stay at the same place.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts, A9
// does not, so the result is 1. The text should be valid UTF-8 for the count to mean characters.
std::size_t CodePoints(const std::string& text) {
  std::size_t count = 0;
  for (const unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

// Strict UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t value = lead;
    char32_t minimum = 0;
    if (lead >= 0x80) {
      // The lead byte fixes three things: the sequence length, its own payload bits, and the
      // smallest value that needs this length. An ASCII byte skips this block and keeps length 1
      // and minimum 0.
      if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
      } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
      } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
      } else {
        // Reached by a continuation byte in lead position (80 to BF) and by F8 to FF, which start
        // no valid sequence.
        return false;
      }
    }
    // A sequence cut off by the end of the text is rejected here, before the loop below would read
    // past it.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits. For C3 A9 the value goes from 3 to (3 << 6) | 0x29 =
      // 0xE9.
      value = (value << 6) | (byte & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes
    // require.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

class DeliveredLanguageFileTest : public ::testing::Test {
 protected:
  // Keeps two views of the same file: the raw bytes for checks of the format, and the loaded table
  // for lookups. A fatal failure here keeps the test body from running, so the tests may rely on
  // text_ not being empty.
  void SetUp() override {
    text_ = ReadFileText(kSourceFile);
    ASSERT_FALSE(text_.empty()) << kSourceFile;
    ASSERT_TRUE(LoadLanguageFile(shared_, kSourceFile));
  }

  std::string text_;
  Shared shared_;
};

TEST_F(DeliveredLanguageFileTest, IsValidUtf8WithCrLfLineEnds) {
  EXPECT_TRUE(IsValidUtf8(text_));
  // Both directions are checked, so each CR and each LF must belong to a pair; the index tests
  // keep the neighbour inside the text.
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      EXPECT_TRUE(i > 0 && text_[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (text_[i] == '\r') {
      EXPECT_TRUE(i + 1 < text_.size() && text_[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
}

TEST_F(DeliveredLanguageFileTest, StartsWithTheFirstKeyAndEndsWithTheLastText) {
  // rfind with position 0 can match only at the very start, which makes it a prefix test.
  EXPECT_EQ(text_.rfind("frmCaption|\r\n", 0), 0u) << "no byte order mark or separator before the first key";
  const char last = text_.back();
  EXPECT_TRUE(last != '\n' && last != '\r' && last != ' ') << "nothing after the last Italian text";
  // The section sign takes two bytes in UTF-8, so the last two bytes are compared, not the last
  // one.
  EXPECT_NE(text_.substr(text_.size() - 2), "§");
}

TEST_F(DeliveredLanguageFileTest, EveryRecordHasTenFieldsAndAUniqueKey) {
  std::set<std::string> keys;
  for (const std::string& record : shared_.TextTable) {
    const std::vector<std::string> fields = Split(record, kFieldSeparator);
    // Ten is the key plus one text for each of the nine languages.
    EXPECT_EQ(fields.size(), 10u) << fields.front();
    // insert reports false in second when the key is already in the set, which exposes a duplicate
    // record.
    EXPECT_TRUE(keys.insert(fields.front()).second) << "duplicate record " << fields.front();
  }
  // Comparing whole sets finds a key missing from the file as well as one the list above does not
  // know.
  EXPECT_EQ(keys, std::set<std::string>(kKeys.begin(), kKeys.end()));
}

TEST_F(DeliveredLanguageFileTest, EveryKeyHasItsOwnTextInEveryLanguage) {
  for (const std::string& record : shared_.TextTable) {
    const std::vector<std::string> fields = Split(record, kFieldSeparator);
    // Each column's own text is long enough, so no language falls back to English.
    for (std::size_t column = 1; column < fields.size() && column <= kLanguages.size(); ++column) {
      EXPECT_GE(CodePoints(fields[column]), 2u) << fields.front() << " in " << kLanguages[column - 1];
    }
  }
  // The same rule is then checked through GetText, the way the program reads its texts.
  for (const std::string& key : kKeys) {
    for (const std::string& language : kLanguages) {
      EXPECT_GE(CodePoints(GetText(shared_, key, language)), 2u) << key << " in " << language;
    }
  }
}

TEST_F(DeliveredLanguageFileTest, ConvertingStatusEndsWithABlankBeforeTheFileCounter) {
  for (const std::string& language : kLanguages) {
    const std::string text = GetText(shared_, "cmdConvert_ing", language);
    // Exactly one blank is accepted: none would join the counter to the word, and two would leave
    // a gap.
    EXPECT_TRUE(text.ends_with(" ") && !text.ends_with("  ")) << language;
  }
}

// The contact label lies over one line of the About text, so every language must
// keep the English line layout (same number of lines, empty lines at the same places).
TEST_F(DeliveredLanguageFileTest, AboutTextHasTheSameLineLayoutInEveryLanguage) {
  // Reduces a text to one flag per line, true for an empty line. "a\r\n\r\nb" gives false, true,
  // false, so comparing two layouts compares line count and empty lines at once.
  const auto layout = [](const std::string& text) {
    std::vector<bool> emptyLines;
    for (const std::string& line : Split(text, "\r\n")) emptyLines.push_back(line.empty());
    return emptyLines;
  };
  const std::vector<bool> english = layout(GetText(shared_, "txtAbout", "English"));
  // Pins the reference itself to eight lines, that is seven line breaks; without this, all
  // languages could change together unnoticed.
  ASSERT_EQ(english.size(), 8u);
  for (const std::string& language : kLanguages) {
    EXPECT_EQ(layout(GetText(shared_, "txtAbout", language)), english) << language;
  }
}

TEST_F(DeliveredLanguageFileTest, IsCopiedIntoTheProgramFolder) {
  // Compares the bytes, so a copy with converted line ends fails too.
  EXPECT_EQ(ReadFileText(kProgramFolderFile), text_);
}

}  // namespace
}  // namespace vantreo
