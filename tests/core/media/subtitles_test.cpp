// Subtitles: which file belongs to a source, the filter argument that survives
// both unescaping passes of the encoder, its character set, and the filter for
// a source as its subtitle file is now.

#include "core/media/subtitles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace vantreo {
namespace {

TEST(SubtitleFileOf, SameFolderAndBaseName) {
  EXPECT_EQ(SubtitleFileOf("/home/u/Clips/a.avi"), "/home/u/Clips/a.srt");
  EXPECT_EQ(SubtitleFileOf("/home/u/Clips/clip.final.avi"), "/home/u/Clips/clip.final.srt");
  // The base name of a file without extension is its whole name.
  EXPECT_EQ(SubtitleFileOf("/home/u/Clips/noextension"), "/home/u/Clips/noextension.srt");
  EXPECT_EQ(SubtitleFileOf("bare.avi"), "bare.srt");
  EXPECT_EQ(SubtitleFileOf("/home/u/my clips/été 1.mkv"), "/home/u/my clips/été 1.srt");
}

struct FilterCase {
  const char* name;
  std::string path;
  std::string characterSet;
  std::string argument;  // the exact argument the encoder must receive
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.path; }

class SubtitleFilterArgument : public ::testing::TestWithParam<FilterCase> {};

// The escaped forms the encoder was seen to accept (fixtures/encoder/README.md).
TEST_P(SubtitleFilterArgument, IsEscapedForBothPasses) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(SubtitleFilter(c.path, c.characterSet), c.argument);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SubtitleFilterArgument,
    ::testing::Values(
        FilterCase{"Plain", "/home/u/a.srt", "", "subtitles=filename=/home/u/a.srt"},
        FilterCase{"QuoteColonComma", "/home/user/Videos/subs/Bob's movie: part 1, final.srt", "",
                   "subtitles=filename=/home/user/Videos/subs/Bob\\\\\\'s movie\\\\: part 1\\, final.srt"},
        FilterCase{"BracketsSemicolonBackslash", "/home/user/Videos/subs/we[ir]d;name=x\\y %.srt", "",
                   "subtitles=filename=/home/user/Videos/subs/we\\[ir\\]d\\;name=x\\\\\\\\y %.srt"},
        FilterCase{"TrailingBackslashAndQuote", "/tmp/a\"b\\", "CP1251",
                   "subtitles=filename=/tmp/a\"b\\\\\\\\:charenc=CP1251"},
        FilterCase{"WithCharacterSet", "/home/u/a.srt", "CP1250", "subtitles=filename=/home/u/a.srt:charenc=CP1250"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubtitleCharacterSet, FollowsTheInterfaceLanguage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Russian", "CP1251"},  {"Polski", "CP1250"},  {"Roman", "CP1250"},     {"English", "CP1252"},
      {"Français", "CP1252"}, {"Español", "CP1252"}, {"Dutch", "CP1252"},     {"Português", "CP1252"},
      {"Italiano", "CP1252"}, {"", "CP1252"},        {"Deutsch", "CP1252"},   {"russian", "CP1252"}};
  for (const auto& [language, set] : cases) EXPECT_EQ(SubtitleCharacterSet(language), set) << language;
}

// The filter for a source, from a subtitle file on disk.
class SubtitleFilterForTest : public ::testing::Test {
 protected:
  std::string Source(const std::string& name) { return folder_.Write(name, "video"); }
  test::TempFolder folder_;
};

TEST_F(SubtitleFilterForTest, NoSubtitleFileGivesNoFilter) {
  const std::string a = Source("a.avi");
  EXPECT_FALSE(SubtitlesAvailable(a));
  EXPECT_EQ(SubtitleFilterFor(a, "English"), "");
  // A file of another name or case is not the source's.
  folder_.Write("a.SRT", "1\n");
  folder_.Write("a.avi.srt", "1\n");
  EXPECT_EQ(SubtitleFilterFor(a, "English"), "");
  // Nor is a folder of the subtitle file's name.
  std::filesystem::create_directory(folder_.path() / "b.srt");
  EXPECT_EQ(SubtitleFilterFor(Source("b.avi"), "English"), "");
}

// A SubStation Alpha file beside the source is burnt in alike, unless a
// SubRip file is there too: that one comes first.
TEST_F(SubtitleFilterForTest, AnAssFileIsTakenWhereNoSrtFileIs) {
  const std::string a = Source("a.avi");
  const std::string ass = folder_.Write("a.ass", "[Script Info]\n");
  EXPECT_EQ(SubtitleFileOf(a), ass);
  EXPECT_TRUE(SubtitlesAvailable(a));
  EXPECT_EQ(SubtitleFilterFor(a, "English"), SubtitleFilter(ass, ""));
  const std::string srt = folder_.Write("a.srt", "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
  EXPECT_EQ(SubtitleFileOf(a), srt);
  EXPECT_EQ(SubtitleFilterFor(a, "English"), SubtitleFilter(srt, ""));
  std::filesystem::remove(srt);
  std::filesystem::remove(ass);
  EXPECT_EQ(SubtitleFileOf(a), (folder_.path() / "a.srt").string());
}

TEST_F(SubtitleFilterForTest, Utf8FileNeedsNoCharacterSet) {
  const std::string a = Source("a.avi");
  const std::string srt = folder_.Write("a.srt", "1\n00:00:00,000 --> 00:00:01,000\nÉté\n");
  EXPECT_TRUE(SubtitlesAvailable(a));
  EXPECT_EQ(SubtitleFilterFor(a, "Russian"), SubtitleFilter(srt, ""));
  // An empty file and one with a byte order mark are UTF-8 too.
  folder_.Write("a.srt", "");
  EXPECT_EQ(SubtitleFilterFor(a, "Russian"), SubtitleFilter(srt, ""));
  folder_.Write("a.srt", "\xEF\xBB\xBF" "1\n00:00:00,000 --> 00:00:01,000\nÉté\n");
  EXPECT_EQ(SubtitleFilterFor(a, "Russian"), SubtitleFilter(srt, ""));
}

TEST_F(SubtitleFilterForTest, FileNotUtf8GetsTheLanguagesCharacterSet) {
  const std::string a = Source("a.avi");
  const std::string srt = folder_.Write("a.srt", "1\n00:00:00,000 --> 00:00:01,000\n\xcf\xf0\xe8\xe2\xe5\xf2\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Russian", "CP1251"}, {"Polski", "CP1250"}, {"Français", "CP1252"}, {"Deutsch", "CP1252"}};
  for (const auto& [language, set] : cases) {
    EXPECT_EQ(SubtitleFilterFor(a, language), SubtitleFilter(srt, set)) << language;
  }
  // Bytes shaped like UTF-8 that the encoder still refuses: an overlong form.
  folder_.Write("a.srt", "1\n00:00:00,000 --> 00:00:01,000\n\xC0\xAF\n");
  EXPECT_EQ(SubtitleFilterFor(a, "Russian"), SubtitleFilter(srt, "CP1251"));
}

TEST_F(SubtitleFilterForTest, PathWithSpecialCharactersIsEscaped) {
  const std::string a = Source("Bob's movie: part 1, [final].avi");
  const std::string srt = folder_.Write("Bob's movie: part 1, [final].srt", "1\n00:00:00,000 --> 00:00:01,000\nx\n");
  EXPECT_EQ(SubtitleFilterFor(a, "English"), SubtitleFilter(srt, ""));
  EXPECT_NE(SubtitleFilterFor(a, "English").find("Bob\\\\\\'s movie\\\\: part 1\\, \\[final\\].srt"), std::string::npos);
}

// The filter is taken when the run starts: a subtitle file gone by then is
// no longer burnt in.
TEST_F(SubtitleFilterForTest, SubtitleFileGoneGivesNoFilter) {
  const std::string a = Source("a.avi");
  const std::string srt = folder_.Write("a.srt", "1\n00:00:00,000 --> 00:00:01,000\na\n");
  EXPECT_EQ(SubtitleFilterFor(a, "English"), SubtitleFilter(srt, ""));
  std::filesystem::remove(srt);
  EXPECT_FALSE(SubtitlesAvailable(a));
  EXPECT_EQ(SubtitleFilterFor(a, "English"), "");
}

}  // namespace
}  // namespace vantreo
