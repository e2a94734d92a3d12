// The language file format and the lookup rules, on small files written by the tests.

#include "core/i18n/text_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/i18n/language_file.h"
#include "support/temp_folder.h"

namespace vantreo {
namespace {

using namespace std::string_literals;

// Both section signs and the empty line between them belong to the separator, so none of it
// remains in the records on either side.
const std::string kRecordSeparator = "§\r\n\r\n§";
const std::string kFieldSeparator = "|\r\n";
// The columns 1 to 9 of the file, written out here rather than taken from the
// program's list, so that a change of that list shows.
const std::vector<std::string> kColumns = {"English", "Français", "Español", "Dutch", "Russian",
                                           "Polski",  "Português", "Roman",  "Italiano"};

// The separator goes before each part except the first, so there is none at either end and an
// empty list gives an empty text. "k" and "a" joined by the field separator give "k|\r\na".
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) joined += (i == 0 ? "" : separator) + parts[i];
  return joined;
}

// key, then the texts of the columns 1, 2, ... as given (fewer than nine makes a short record).
std::string Record(const std::string& key, const std::vector<std::string>& texts) {
  // The key takes place 0, which moves the first text to column 1, the English one.
  std::vector<std::string> fields{key};
  fields.insert(fields.end(), texts.begin(), texts.end());
  return Join(fields, kFieldSeparator);
}

// A full record whose text in column n is "<prefix> n".
std::string NumberedRecord(const std::string& key, const std::string& prefix) {
  // The number in each text tells which column an answer came from: "text 8" can only be the
  // eighth, Roman.
  std::vector<std::string> texts;
  for (int column = 1; column <= 9; ++column) texts.push_back(prefix + " " + std::to_string(column));
  return Record(key, texts);
}

// Each test gets a new fixture object, and with it its own folder and an empty lookup. Within one
// test, Load may be called again to replace the table, while the current language is set
// separately through SetLanguage.
class TextLookupTest : public ::testing::Test {
 protected:
  // Writes the file, loads it and hands the records to the lookup.
  void Load(const std::string& content) {
    // A failed ASSERT in a helper leaves only the helper: the test itself goes on, with the lookup
    // still holding its former table.
    const std::optional<TextTable> table = LoadLanguageFile(folder_.Write("Languages", content));
    ASSERT_TRUE(table.has_value());
    lookup_.SetTable(*table);
  }
  std::string Text(const std::string& key, const std::string& language) const {
    return lookup_.GetText(key, language);
  }

  test::TempFolder folder_;
  TextLookup lookup_;
};

TEST_F(TextLookupTest, EmptyFileGivesEmptyTableAndEmptyTexts) {
  Load("");
  // An empty file gives no records at all, not one empty record, although an empty piece after a
  // separator does count as a record.
  EXPECT_TRUE(lookup_.Table().empty());
  lookup_.SetLanguage("English");
  EXPECT_EQ(Text("frmCaption", ""), "");
  EXPECT_EQ(Text("", ""), "");
}

// No table and an empty table are different answers: a file that cannot be read gives no value,
// while an empty file gives a table without records.
TEST_F(TextLookupTest, UnreadableFileGivesNoTable) {
  EXPECT_FALSE(LoadLanguageFile((folder_.path() / "missing").string()).has_value());
  EXPECT_FALSE(LoadLanguageFile(folder_.path().string()).has_value()) << "a folder is no file";
}

TEST_F(TextLookupTest, SplitsAtEveryExactRecordSeparator) {
  // A single line break between the section signs is no separator; a separator
  // at the very end leaves an empty last record.
  Load("a" + kRecordSeparator + "b§\r\n§c" + kRecordSeparator + kRecordSeparator + "d" + kRecordSeparator);
  // The two separators in a row enclose nothing and give the empty third record; the one at the
  // end gives the empty fifth.
  EXPECT_EQ(lookup_.Table(), (TextTable{"a", "b§\r\n§c", "", "d", ""}));
}

TEST_F(TextLookupTest, TextFromMemorySplitsLikeTheFile) {
  const std::string content = NumberedRecord("first", "one") + kRecordSeparator + NumberedRecord("second", "two");
  Load(content);
  EXPECT_EQ(SplitLanguageText(content), lookup_.Table());
  EXPECT_TRUE(SplitLanguageText("").empty());
}

TEST_F(TextLookupTest, LoadingReplacesTheEarlierTable) {
  Load(NumberedRecord("first", "one"));
  Load(NumberedRecord("second", "two"));
  EXPECT_EQ(lookup_.Table().size(), 1u);
  // The key of the first file must be gone, which shows that tables are not merged.
  EXPECT_EQ(Text("first", "English"), "");
  EXPECT_EQ(Text("second", "English"), "two 1");
}

TEST_F(TextLookupTest, EachLanguageNameSelectsItsColumn) {
  // The records on either side carry other texts, so an answer from a neighbouring record would
  // show as "x" or "y".
  Load(NumberedRecord("before", "x") + kRecordSeparator + NumberedRecord("cmdConvert", "text") + kRecordSeparator +
       NumberedRecord("after", "y"));
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    EXPECT_EQ(Text("cmdConvert", kColumns[i]), "text " + std::to_string(i + 1)) << kColumns[i];
  }
}

TEST_F(TextLookupTest, EmptyLanguageNameMeansCurrentLanguage) {
  Load(NumberedRecord("cmdConvert", "text"));
  lookup_.SetLanguage("Roman");
  EXPECT_EQ(lookup_.Language(), "Roman");
  EXPECT_EQ(Text("cmdConvert", ""), "text 8");
  EXPECT_EQ(lookup_.GetText("cmdConvert"), "text 8");
  EXPECT_EQ(Text("cmdConvert", "Dutch"), "text 4");  // a given name wins over the current language
}

// A name that is not in the list selects column 0, so the caller gets the key itself back instead
// of a text. The rule for short texts still applies to that column, which is why a second key of
// one letter is tested.
TEST_F(TextLookupTest, OtherLanguageNamesSelectTheKeyColumn) {
  Load(NumberedRecord("cmdConvert", "text") + kRecordSeparator + NumberedRecord("k", "short key"));
  struct Case {
    const char* name;
    const char* currentLanguage;
  };
  for (const Case& c : {Case{"German", "Deutsch"}, Case{"wrong case", "english"}, Case{"trailing blank", "Polski "},
                        Case{"empty current language", ""}}) {
    lookup_.SetLanguage(c.currentLanguage);
    EXPECT_EQ(Text("cmdConvert", ""), "cmdConvert") << c.name;
    // A key of one character is too short, so its English text is returned.
    EXPECT_EQ(Text("k", ""), "short key 1") << c.name;
  }
}

// The limit counts characters, not bytes: the four-byte emoji is one character and falls back,
// while "éé", also four bytes, is two and stays. CR and LF count as well, so "K\r\n" has three.
TEST_F(TextLookupTest, TextsShorterThanTwoCharactersFallBackToEnglish) {
  struct Case {
    const char* name;
    std::string polish;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"empty", "", "Convert"},
      {"one letter", "K", "Convert"},
      {"one two-byte letter", "é", "Convert"},
      {"one three-byte letter", "€", "Convert"},
      {"one four-byte letter", "😀", "Convert"},
      {"one blank", " ", "Convert"},
      {"two letters", "Ok", "Ok"},
      {"two two-byte letters", "éé", "éé"},
      {"one letter and a line break", "K\r\n", "K\r\n"},
  };
  for (const Case& c : cases) {
    // Polish is the sixth text. All the others are filled with different words, so only the
    // English one can give "Convert".
    Load(Record("cmdConvert", {"Convert", "fr", "es", "nl", "ru", c.polish, "pt", "ro", "it"}));
    EXPECT_EQ(Text("cmdConvert", "Polski"), c.expected) << c.name;
  }
}

// The fallback is taken as it is, without a second check of its length; otherwise "B" could not be
// returned.
TEST_F(TextLookupTest, TheEnglishFallbackMayItselfBeShort) {
  Load(Record("a", {"", "", "", "", "", "", "", "", ""}) + kRecordSeparator +
       Record("b", {"B", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Text("a", "Polski"), "");
  EXPECT_EQ(Text("b", "Polski"), "B");
}

TEST_F(TextLookupTest, UnknownKeyGivesEmptyText) {
  Load(NumberedRecord("cmdConvert", "text"));
  EXPECT_EQ(Text("cmdDonate", "English"), "");
  EXPECT_EQ(Text("", "English"), "");
  // The key has to equal the whole first field, and the bar belongs to the separator behind it,
  // not to the key.
  EXPECT_EQ(Text("cmdConvert|", "English"), "");
}

TEST_F(TextLookupTest, KeysAreCaseSensitive) {
  Load(NumberedRecord("cmdConvert", "text"));
  EXPECT_EQ(Text("cmdconvert", "English"), "");
  EXPECT_EQ(Text("CMDCONVERT", "English"), "");
  EXPECT_EQ(Text("cmdConvert", "English"), "text 1");
}

TEST_F(TextLookupTest, TheLastRecordOfAKeyWins) {
  // The later record replaces the earlier one as a whole and is not merged with it. It holds only
  // three texts, so Italian, column 9, is missing and gives "new English", not "old 9".
  Load(NumberedRecord("cmdConvert", "old") + kRecordSeparator + NumberedRecord("other", "x") + kRecordSeparator +
       Record("cmdConvert", {"new English", "", "new Español"}));
  EXPECT_EQ(Text("cmdConvert", "Español"), "new Español");
  // The fallback takes the English text of the winning record, not the earlier one.
  EXPECT_EQ(Text("cmdConvert", "Français"), "new English");
  EXPECT_EQ(Text("cmdConvert", "Italiano"), "new English");
}

TEST_F(TextLookupTest, SectionSignAtFileStartBelongsToTheFirstKey) {
  // One section sign without the line breaks and the second sign is no separator, so it stays in
  // front of the key, and the key can be found only with it.
  Load("§" + NumberedRecord("frmCaption", "title") + kRecordSeparator + NumberedRecord("cmdConvert", "text"));
  EXPECT_EQ(Text("frmCaption", "English"), "");
  EXPECT_EQ(Text("§frmCaption", "English"), "title 1");
  EXPECT_EQ(Text("cmdConvert", "English"), "text 1");
}

TEST_F(TextLookupTest, TextAfterTheLastItalianBelongsToIt) {
  const std::string record = NumberedRecord("cmdConvert", "text");
  // The last field runs to the end of the file. The sign and line break added here are just the
  // beginning of a record separator, so nothing is cut off.
  Load(NumberedRecord("first", "a") + kRecordSeparator + record + "§\r\n");
  EXPECT_EQ(Text("cmdConvert", "Italiano"), "text 9§\r\n");
  Load(record + "\r\n\r\n");
  EXPECT_EQ(Text("cmdConvert", "Italiano"), "text 9\r\n\r\n");
}

TEST_F(TextLookupTest, NothingIsTrimmed) {
  Load(Record(" key ", {"  English  ", "\tFrançais\t"}));
  EXPECT_EQ(Text(" key ", "English"), "  English  ");
  EXPECT_EQ(Text(" key ", "Français"), "\tFrançais\t");
  EXPECT_EQ(Text("key", "English"), "");
}

TEST_F(TextLookupTest, MultiLineTextsKeepTheirLineBreaks) {
  // This text comes close to the separator in three ways: line breaks without a bar, a bar
  // followed by a letter, and a bar at its end. The last one meets the separator as "||\r\n"; the
  // first bar is not followed by CR LF, so the cut falls at the second and the text keeps its own.
  const std::string about = "Line one\r\nLine two|x\r\n\r\nLine four|";
  Load(Record("txtAbout", {about, "Ligne\r\nDeux"}) + kRecordSeparator + NumberedRecord("next", "n"));
  EXPECT_EQ(Text("txtAbout", "English"), about);
  EXPECT_EQ(Text("txtAbout", "Français"), "Ligne\r\nDeux");
  EXPECT_EQ(Text("next", "English"), "n 1");
}

TEST_F(TextLookupTest, ShortRecordsTreatMissingTextsAsEmpty) {
  Load(Record("twoTexts", {"English text", "Texte"}) + kRecordSeparator + "keyOnly" + kRecordSeparator +
       Record("unix", {"English\nPolski\n"}) + kRecordSeparator + NumberedRecord("full", "f"));
  EXPECT_EQ(Text("twoTexts", "Français"), "Texte");
  // Italian is column 9 of a record that ends at column 2. The missing field counts as empty,
  // which is too short, so English is returned.
  EXPECT_EQ(Text("twoTexts", "Italiano"), "English text");
  EXPECT_EQ(Text("keyOnly", "Polski"), "");
  // Here the English column is missing too, so the fallback has nothing to give and the answer is
  // empty.
  EXPECT_EQ(Text("keyOnly", "English"), "");
  EXPECT_EQ(Text("keyOnly", ""), "keyOnly");  // the key column is always there
  // Line ends without CR are no field separators: the record holds one text.
  EXPECT_EQ(Text("unix", "Polski"), "English\nPolski\n");
  EXPECT_EQ(Text("full", "Italiano"), "f 9");
}

TEST(RecordField, CutsAtEveryFieldSeparator) {
  // The record has four fields, numbered 0 to 3, with an empty one at 2. Columns 4 and 99 lie past
  // the end and give the same empty text, so a caller cannot tell a missing field from an empty
  // one.
  const std::string record = "key|\r\nfirst|\r\n|\r\nthird";
  const struct {
    std::size_t column;
    const char* field;
  } cases[] = {{0, "key"}, {1, "first"}, {2, ""}, {3, "third"}, {4, ""}, {99, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(RecordField(record, c.column), c.field) << c.column;
  }
  // A record without any separator is one field, so column 0 is the whole record, here an empty
  // one.
  EXPECT_EQ(RecordField("", 0), "");
  EXPECT_EQ(RecordField("key|\r\n", 1), "") << "an empty last field";
  EXPECT_EQ(RecordField("a|\nb", 1), "") << "a bare LF separates nothing";
  EXPECT_EQ(RecordField("a|\r\nb|c", 1), "b|c") << "a bar without CR LF is text";
}

}  // namespace
}  // namespace vantreo
