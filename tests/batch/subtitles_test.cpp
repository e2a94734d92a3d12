// Subtitles: which file belongs to a source, the filter argument that survives
// both unescaping passes of the encoder, its character set, and the test made
// when the command is built and again when the encoding run starts.

#include "batch_fixture.h"
#include "convert/command_split.h"
#include "convert/encoder_command.h"
#include "convert/subtitles.h"

namespace vantreo::test {
namespace {

// Checks subtitle handling from the small text functions up to whole batches. The function tests
// fix the subtitle path, the escaped filter argument and the character set by exact values. The
// batch tests then build the expected command with those same functions and compare it with the
// one started, so they check which parts are chosen and when, not the escaping itself. Subtitle
// files, options and language must be set before the information run completes, since the command
// is built then.
TEST(SubtitleFile, SameFolderAndBaseName) {
  EXPECT_EQ(SubtitleFileOf("/home/u/Clips/a.avi"), "/home/u/Clips/a.srt");
  EXPECT_EQ(SubtitleFileOf("/home/u/Clips/clip.final.avi"), "/home/u/Clips/clip.final.srt");
  // Without a dot in the name nothing of it is kept, and the result is a file called just .srt in
  // that folder.
  EXPECT_EQ(SubtitleFileOf("/home/u/Clips/noextension"), "/home/u/Clips/.srt");
  EXPECT_EQ(SubtitleFileOf("bare.avi"), "bare.srt");
}

struct FilterCase {
  const char* name;
  std::string path;
  // Empty means that the filter gets no charenc option.
  std::string characterSet;
  std::string argument;  // the exact argument the encoder must receive
};

class SubtitleFilterArgument : public ::testing::TestWithParam<FilterCase> {};

// The escaped forms the encoder was seen to accept (fixtures/encoder/README.md).
TEST_P(SubtitleFilterArgument, ReachesTheEncoderAsOneArgument) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(SubtitleFilter(c.path, c.characterSet), c.argument);
  // Quoting for the command line is a further layer around the filter escaping. Splitting must
  // undo exactly that layer: four words come back, and the third equals the argument although it
  // may hold blanks and quotes.
  const std::vector<std::string> words = SplitCommandLine("ffmpeg -vf " + QuoteArgument(c.argument) + " out.mp4");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[2], c.argument);
}

// In plain characters, a colon gets two backslashes, an apostrophe three and a backslash becomes
// four, while comma, semicolon and brackets get one. The first pass turns the two before a colon
// into one, and the second removes that. A comma matters only to the first pass, so one is enough.
// Blanks, percent signs and double quotes stay as they are.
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

// Polski and Roman share the Central European set and Russian has the Cyrillic one; the other
// names, and an empty one, fall back to CP1252.
TEST(SubtitleCharacterSet, FollowsTheInterfaceLanguage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Russian", "CP1251"}, {"Polski", "CP1250"},   {"Roman", "CP1250"},    {"English", "CP1252"},
      {"Français", "CP1252"}, {"Español", "CP1252"}, {"Dutch", "CP1252"},   {"Português", "CP1252"},
      {"Italiano", "CP1252"}, {"", "CP1252"}};
  for (const auto& [language, set] : cases) EXPECT_EQ(SubtitleCharacterSet(language), set) << language;
}

using SubtitleBatch = BatchFixture;

// The leading blank belongs to the text, because it is placed into the command as it stands;
// without subtitles the same place takes an empty string.
std::string QuotedFilter(const std::string& srt, const std::string& characterSet = "") {
  return " -vf " + QuoteArgument(SubtitleFilter(srt, characterSet));
}

TEST_F(SubtitleBatch, TickedWithSubtitleFileAddsTheFilterAndKeepsTheSource) {
  const std::string a = Source("a.avi");
  const std::string srt = folder.Write("src/a.srt", "1\n00:00:00,000 --> 00:00:01,000\nÉté\n");
  p.form.chkSubtitles.value = 1;
  Queue({a});
  Click("cmdConvert");
  Complete(InfoReport("avi_mpeg4_mp3_640x480_25"));
  const std::string expected = BuildEncodeCommand(a, QuotedFilter(srt), 480, 360, Output("a") + ".part");
  // The command stored with the row and the command really started must agree while the subtitle
  // file is still there.
  EXPECT_EQ(p.shared.JobSources[0].command, expected);
  EXPECT_EQ(LastCommand(), expected);
}

TEST_F(SubtitleBatch, SubtitleFileNotUtf8GetsTheLanguagesCharacterSet) {
  const std::string a = Source("a.avi");
  // These bytes cannot be UTF-8: 0xCF opens a two-byte sequence and needs a byte from 0x80 to 0xBF
  // next, but 0xF0 follows. The language then decides the character set, here CP1251.
  const std::string srt = folder.Write("src/a.srt", "1\n00:00:00,000 --> 00:00:01,000\n\xcf\xf0\xe8\xe2\xe5\xf2\n");
  p.form.chkSubtitles.value = 1;
  p.shared.CurrentLanguage = "Russian";
  Queue({a});
  Click("cmdConvert");
  Complete(InfoReport("avi_mpeg4_mp3_640x480_25"));
  EXPECT_EQ(LastCommand(), BuildEncodeCommand(a, QuotedFilter(srt, "CP1251"), 480, 360, Output("a") + ".part"));
}

TEST_F(SubtitleBatch, BoxClearedIgnoresThePresentSubtitleFile) {
  const std::string a = Source("a.avi");
  folder.Write("src/a.srt", "1\n00:00:00,000 --> 00:00:01,000\nx\n");
  Queue({a});
  Click("cmdConvert");
  Complete(InfoReport("avi_mpeg4_mp3_640x480_25"));
  EXPECT_EQ(LastCommand(), BuildEncodeCommand(a, "", 480, 360, Output("a") + ".part"));
}

TEST_F(SubtitleBatch, WithoutSubtitleFileTheSourceIsEncodedDirectly) {
  const std::string a = Source("a.avi");
  // A ticked box with no matching file is not an error: the command is the same as with the box
  // cleared.
  p.form.chkSubtitles.value = 1;
  Queue({a});
  Click("cmdConvert");
  Complete(InfoReport("avi_mpeg4_mp3_640x480_25"));
  EXPECT_EQ(LastCommand(), BuildEncodeCommand(a, "", 480, 360, Output("a") + ".part"));
}

TEST_F(SubtitleBatch, SubtitleFileGoneBeforeItsRunIsEncodedWithout) {
  const std::string a = Source("a.avi"), b = Source("b.avi");
  const std::string srtA = folder.Write("src/a.srt", "1\n00:00:00,000 --> 00:00:01,000\na\n");
  const std::string srtB = folder.Write("src/b.srt", "1\n00:00:00,000 --> 00:00:01,000\nb\n");
  p.form.chkSubtitles.value = 1;
  Queue({a, b});
  Click("cmdConvert");
  CompleteInfoRuns(2);
  // Both commands were built with subtitles; b's file goes while a encodes.
  EXPECT_NE(p.shared.JobSources[1].command.find(" -vf "), std::string::npos);
  EXPECT_EQ(LastCommand(), BuildEncodeCommand(a, QuotedFilter(srtA), 480, 360, Output("a") + ".part"));
  // The moment matters: after both information runs, so that b's command already holds the filter,
  // and before a completes, because that completion starts b's run.
  std::filesystem::remove(srtB);
  CompleteEncoding("a");
  EXPECT_EQ(LastCommand(), BuildEncodeCommand(b, "", 480, 360, Output("b") + ".part"));
}

}  // namespace
}  // namespace vantreo::test
