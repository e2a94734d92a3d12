// The language file delivered with the program: complete, well formed, and
// copied into the program folder.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/files/file_text.h"
#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

// Checks the language file in the source tree in three forms that the fixture prepares before each
// test. The raw text serves for encoding, line ends and the exact first and last bytes. The loaded
// records are split into fields to check their number, keys and lengths. The lookup answers with
// the texts as a caller gets them, by key and language. The list of keys below is compared with
// the file's in both directions, so a key added to or removed from one must be changed in the
// other too.
const std::string kSourceFile = VANTREO_SOURCE_DIR "/core/i18n/Languages";
const std::string kProgramFolderFile =
    std::string(VANTREO_BIN_DIR "/") + kLanguageFileName;
// A field ends with the bar and the line end together. A line end alone belongs to the text, which
// is how one field can hold several lines, as the About text does.
const std::string kFieldSeparator = "|\r\n";

// In the order of the file's columns: since field 0 of a record is its key, the language at index
// i has its text in field i + 1. The names are also those given to the lookup.
const std::vector<std::string> kColumns = {"English",   "Français", "Español",
                                           "Dutch",     "Russian",  "Polski",
                                           "Português", "Roman",    "Italiano"};

// Every key the program looks up.
const std::vector<std::string> kKeys = {"frmCaption",
                                        "tabMain_Convert",
                                        "tabMain_Options",
                                        "tabMain_About",
                                        "cmdConvert",
                                        "cmdSourceFile",
                                        "cmdDestination",
                                        "cmdCancel",
                                        "cmdGetNewVersion",
                                        "cmdDonate",
                                        "chkSubtitles",
                                        "chkOverwrite",
                                        "chkShowVuzuDevod",
                                        "lblTimeElapsed",
                                        "lblTimeRemaining",
                                        "lblLanguage",
                                        "txtAbout",
                                        "cmdCheckVersion_ing",
                                        "cmdCheckVersion_yes",
                                        "cmdCheckVersion_no",
                                        "cmdCheckVersion_nointernet",
                                        "cmdConvert_ing",
                                        "cmdConvert_ed",
                                        "cmdCancel_ed",
                                        "cmdConvert_overwrite",
                                        "error_SourceDestintaionSame",
                                        "error_badsource",
                                        "error_sourceMissing",
                                        "error_sourceIsFolder",
                                        "error_sourceNotRegular",
                                        "error_noVideoStream",
                                        "error_badDestination",
                                        "error_TLdll_find",
                                        "error_TLdll_register",
                                        "error_TLdll_registryBusy",
                                        "cmdYes",
                                        "cmdNo",
                                        "cmdCancel_confirm",
                                        "error_convertFailed",
                                        "error_outputIsFolder",
                                        "error_outputTaken",
                                        "chkParallel",
                                        "notifyConverted",
                                        "notifyFailed",
                                        "outputKept",
                                        "error_destinationMissing",
                                        "error_destinationNotFolder",
                                        "error_destinationNotWritable",
                                        "error_destinationNotCreated",
                                        "error_encoderMissing",
                                        "convertStopped",
                                        "watchStarted",
                                        "error_watchJournal",
                                        "error_nameTooLong",
                                        "reason_encoderFailed",
                                        "reason_encoderKilled",
                                        "reason_stalled",
                                        "reason_couldNotStart",
                                        "reason_outputTaken",
                                        "reason_notWhole",
                                        "reason_sourceEndedEarly",
                                        "reason_outOfSpace",
                                        "question_unreadable",
                                        "status_stoppedByFile",
                                        "question_createDestination",
                                        "lnkOpenDestination",
                                        "filterVideoFiles",
                                        "filterAllFiles",
                                        "lblProfile",
                                        "queue_waiting",
                                        "queue_reading",
                                        "queue_converting",
                                        "queue_converted",
                                        "queue_copied",
                                        "queue_copiedAudioConverted",
                                        "queue_convertedAudioCopied",
                                        "folder_noVideo",
                                        "folder_leftOut",
                                        "file_leftOut",
                                        "subtitle_burnt",
                                        "subtitle_off",
                                        "subtitle_leftOut",
                                        "queue_failed",
                                        "queue_kept",
                                        "queue_cancelled",
                                        "batchLog",
                                        "cmdPutAwayVersion",
                                        "chkCheckVersion",
                                        "cmdReplace",
                                        "cmdKeep",
                                        "chkForAll",
                                        "error_destinationRelative",
                                        "error_noSources",
                                        "profile_iphone",
                                        "profile_iphone_desc",
                                        "profile_iphone-hd",
                                        "profile_iphone-hd_desc",
                                        "profile_iphone-hevc-4k",
                                        "profile_iphone-hevc-4k_desc",
                                        "colStatus",
                                        "colName",
                                        "colFolder",
                                        "colDuration",
                                        "colOutputSize",
                                        "mnuRemove",
                                        "mnuClear",
                                        "mnuOpenFolder",
                                        "lstSource_name",
                                        "pBar_name",
                                        "lstSource_tip",
                                        "cmdSourceFile_tip",
                                        "txtDestination_tip",
                                        "cmdDestination_tip",
                                        "chkSubtitles_tip",
                                        "lblSubtitlesTip_tip",
                                        "cmdConvert_tip",
                                        "cmdCancel_tip",
                                        "pBar_tip",
                                        "lnkOpenDestination_tip",
                                        "comboLanguage_tip",
                                        "comboProfile_tip",
                                        "cmdGetNewVersion_tip",
                                        "cmdPutAwayVersion_tip",
                                        "cmdDonate_tip",
                                        "lblContact_tip",
                                        "chkOverwrite_tip",
                                        "chkShowVuzuDevod_tip",
                                        "chkParallel_tip",
                                        "chkCheckVersion_tip",
                                        "cmdSourceFolder",
                                        "cmdSourceFolder_tip"};

// Cuts at every separator and keeps empty parts: "a\r\n\r\nb" cut at "\r\n" gives "a", "" and "b".
// There is one part more than there are separators, so even an empty text gives one part and
// front() can be used on the result. The separator must not be empty, or the loop would find it at
// the same place forever.
std::vector<std::string> Split(const std::string &text,
                               const std::string &separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
       start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  // The rest after the last separator, which is empty when the text ends with one.
  parts.push_back(text.substr(start));
  return parts;
}

// Holds the file as text, as records and behind a lookup. GoogleTest makes a new object for each
// test, so the file is read again every time and no test sees changes made by another.
class DeliveredLanguageFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    text_ = ReadFileText(kSourceFile);
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on a text
    // that is not empty and on a loaded table.
    ASSERT_FALSE(text_.empty()) << kSourceFile;
    const std::optional<TextTable> table = LoadLanguageFile(kSourceFile);
    ASSERT_TRUE(table.has_value());
    table_ = *table;
    // The lookup needs its table before the first call of Text.
    lookup_.SetTable(table_);
  }
  // Goes through the lookup and not the records, so a text too short to count comes back in
  // English and not as it stands in the file.
  std::string Text(const std::string &key, const std::string &language) const {
    return lookup_.GetText(key, language);
  }

  // The content as read, with its line ends, for the tests that look at single bytes.
  std::string text_;
  // One string per record, its fields still joined; the tests cut them with Split.
  TextTable table_;
  TextLookup lookup_;
};

TEST_F(DeliveredLanguageFileTest, IsValidUtf8WithCrLfLineEnds) {
  EXPECT_TRUE(IsUtf8(text_));
  // Each half of a line end is checked for the other, since one check alone would miss a case:
  // looking back from LF does not find a lone CR, and looking ahead from CR does not find a lone
  // LF. Going byte by byte is right in UTF-8, where the bytes of longer characters are never CR or
  // LF.
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      // The index is tested first, so that a line feed as the very first byte fails and nothing is
      // read before the text.
      EXPECT_TRUE(i > 0 && text_[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (text_[i] == '\r') {
      EXPECT_TRUE(i + 1 < text_.size() && text_[i + 1] == '\n')
          << "bare CR at byte " << i;
    }
  }
}

TEST_F(DeliveredLanguageFileTest, StartsWithTheFirstKeyAndEndsWithTheLastText) {
  // With position 0, rfind tries the start of the text and no other place. A byte order mark would
  // move the key by three bytes and make this fail.
  EXPECT_EQ(text_.rfind("frmCaption|\r\n", 0), 0u)
      << "no byte order mark or separator before the first key";
  const char last = text_.back();
  EXPECT_TRUE(last != '\n' && last != '\r' && last != ' ')
      << "nothing after the last Italian text";
  // The section sign takes two bytes in UTF-8, so the last two bytes are compared, not the last
  // one.
  EXPECT_NE(text_.substr(text_.size() - 2), "§");
}

TEST_F(DeliveredLanguageFileTest, EveryRecordHasTenFieldsAndAUniqueKey) {
  std::set<std::string> keys;
  for (const std::string &record : table_) {
    const std::vector<std::string> fields = Split(record, kFieldSeparator);
    // One key and nine languages. A lost separator joins two fields and gives nine, an extra one
    // gives eleven.
    EXPECT_EQ(fields.size(), 10u) << fields.front();
    // The second member of insert's result is false when the key was already in the set, so the
    // message names the repeated key.
    EXPECT_TRUE(keys.insert(fields.front()).second)
        << "duplicate record " << fields.front();
  }
  // As sets, both sides must hold the same keys, in any order: a key missing from the file fails,
  // and so does one that the list above does not have.
  EXPECT_EQ(keys, std::set<std::string>(kKeys.begin(), kKeys.end()));
}

// Goes over the texts twice. The first pass reads the fields directly, where a gap shows as it is;
// the second asks the lookup for each key and language, which also shows a key or a column name
// that the lookup does not find.
TEST_F(DeliveredLanguageFileTest, EveryKeyHasItsOwnTextInEveryLanguage) {
  for (const std::string &record : table_) {
    const std::vector<std::string> fields = Split(record, kFieldSeparator);
    // Each column's own text is long enough, so no language falls back to
    // English.
    for (std::size_t column = 1;
         column < fields.size() && column <= kColumns.size(); ++column) {
      // Counts characters and not bytes: a single "é" is two bytes long but one code point, and
      // would fail. Column 0, the key, is skipped, and both bounds of the loop keep a record with
      // too few or too many fields from reading outside either list.
      EXPECT_GE(CodePointCount(fields[column]), 2u)
          << fields.front() << " in " << kColumns[column - 1];
    }
  }
  // Runs over the expected keys and not the records, so a key that the file lacks is asked for
  // too.
  for (const std::string &key : kKeys) {
    for (const std::string &language : kColumns) {
      EXPECT_GE(CodePointCount(Text(key, language)), 2u)
          << key << " in " << language;
    }
  }
}

TEST_F(DeliveredLanguageFileTest,
       ConvertingStatusEndsWithABlankBeforeTheFileCounter) {
  for (const std::string &language : kColumns) {
    const std::string text = Text("cmdConvert_ing", language);
    // The counter is put right after this text, so it needs one blank: none would join the two,
    // and a second would leave a gap.
    EXPECT_TRUE(text.ends_with(" ") && !text.ends_with("  ")) << language;
  }
}

// The contact label lies over one line of the About text, so every language
// must keep the English line layout (same number of lines, empty lines at the
// same places).
TEST_F(DeliveredLanguageFileTest,
       AboutTextHasTheSameLineLayoutInEveryLanguage) {
  // Gives one flag per line, true for an empty one: "A\r\n\r\nB" becomes false, true, false.
  // Comparing two of these lists checks the number of lines and the places of the empty ones at
  // once.
  const auto layout = [](const std::string &text) {
    std::vector<bool> emptyLines;
    for (const std::string &line : Split(text, "\r\n"))
      emptyLines.push_back(line.empty());
    return emptyLines;
  };
  const std::vector<bool> english = layout(Text("txtAbout", "English"));
  // Fixes the English layout itself. Without this, a change made to the text in all languages
  // alike would pass the comparison below, though the label's place depends on it.
  ASSERT_EQ(english.size(), 8u);
  for (const std::string &language : kColumns) {
    EXPECT_EQ(layout(Text("txtAbout", language)), english) << language;
  }
}

// Compares the copy beside the program with the source file, so an old copy left from before an
// edit fails here even when the source file passes the other tests.
TEST_F(DeliveredLanguageFileTest, IsCopiedIntoTheProgramFolder) {
  EXPECT_EQ(ReadWholeFile(kProgramFolderFile), text_);
}

} // namespace
} // namespace vantreo
