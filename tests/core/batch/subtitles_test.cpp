// Subtitles burnt in: a SubRip file beside the source, looked for when the
// source's encoding run starts, read in the interface language's character set
// when it is not UTF-8.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/media/subtitles.h"

namespace vantreo::test {
namespace {

// Starts batches with and without the subtitle option and compares the encoding command with one
// built from the expected filter. The tests place subtitle files beside the sources, end the
// information runs, and look at the last command given. Some change the files while another source
// is being encoded, which shows when the search happens. The two texts below are one in UTF-8 and
// one in an eight-bit set, so the character set in the filter tells how a file was judged.
constexpr const char* kUtf8Subtitles = "1\n00:00:00,000 --> 00:00:01,000\n\xc3\x89t\xc3\xa9\n";
// Windows-1251 text, not UTF-8.
constexpr const char* kEightBitSubtitles = "1\n00:00:00,000 --> 00:00:01,000\n\xcf\xf0\xe8\xe2\xe5\xf2\n";

class SubtitleBatch : public BatchFixture {
 protected:
  // The language matters only for a subtitle file that is not UTF-8; the tests with UTF-8 text
  // expect an empty character set.
  void StartWithSubtitles(const std::vector<std::string>& sources, bool subtitles,
                          const std::string& language = "English") {
    BatchRequest request = Request(sources);
    request.subtitles = subtitles;
    request.language = language;
    batch.StartBatch(request);
  }

  // The encoding command of source as the batch should give it now.
  CommandLine Expected(const std::string& source, const std::string& filter) const {
    // An empty filter stands for a command without subtitles.
    return EncodeCommand(source, kSizeOf640x480, RunTemporary(), false, filter);
  }
};

TEST_F(SubtitleBatch, TickedWithASubtitleFileAddsTheFilter) {
  const std::string a = MakeSource("a.avi");
  const std::string srt = folder.Write("src/a.srt", kUtf8Subtitles);
  StartWithSubtitles({a}, true);
  EXPECT_EQ(runners.commands.back(), BuildInfoCommand(a));
  CompleteInfoRuns(1);
  ASSERT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(runners.commands.back(), Expected(a, SubtitleFilter(srt, "")));
  // The same filter again, this time with the core's own search for the file beside the source, so
  // both ways must agree.
  EXPECT_EQ(runners.commands.back(), Expected(a, SubtitleFilterFor(a, "English")));
  const std::vector<std::string>& arguments = runners.commands.back().arguments;
  // The places 3 and 4 are read below, so a shorter list must end the test here.
  ASSERT_GE(arguments.size(), 5u);
  EXPECT_EQ(arguments[3], "-vf");
  EXPECT_EQ(arguments[4], "subtitles=filename=" + srt);
  EXPECT_EQ(FileBytes(srt), kUtf8Subtitles);
}

TEST_F(SubtitleBatch, NameWithFilterCharactersReachesTheEncoderAsOneArgument) {
  const std::string base = "Bob's movie: part 1, [final];x";
  const std::string a = MakeSource(base + ".avi");
  const std::string srt = folder.Write("src/" + base + ".srt", kUtf8Subtitles);
  StartWithSubtitles({a}, true);
  CompleteInfoRuns(1);
  EXPECT_EQ(runners.commands.back(), Expected(a, SubtitleFilter(srt, "")));
  // Escaped for both unescaping passes of the encoder's filter argument.
  const std::vector<std::string>& arguments = runners.commands.back().arguments;
  ASSERT_GE(arguments.size(), 5u);
  // The first pass turns \\\' into \' and the second turns that into a plain quote; \\: becomes \:
  // and then a colon. Comma, brackets and semicolon matter to the first pass alone and carry one
  // backslash.
  EXPECT_EQ(arguments[4], "subtitles=filename=" + PathFolder(srt) + R"(Bob\\\'s movie\\: part 1\, \[final\]\;x.srt)");
}

// The name is kept apart from the language because a language such as the French one holds
// characters that a test name may not have.
struct CharacterSetCase {
  const char* name;
  const char* language;
  const char* characterSet;
};

void PrintTo(const CharacterSetCase& c, std::ostream* os) { *os << c.name; }

class EightBitSubtitles : public SubtitleBatch, public ::testing::WithParamInterface<CharacterSetCase> {};

TEST_P(EightBitSubtitles, AreReadInTheLanguagesCharacterSet) {
  const std::string a = MakeSource("a.avi");
  const std::string srt = folder.Write("src/a.srt", kEightBitSubtitles);
  StartWithSubtitles({a}, true, GetParam().language);
  CompleteInfoRuns(1);
  EXPECT_EQ(runners.commands.back(), Expected(a, SubtitleFilter(srt, GetParam().characterSet)));
}

// The French literal is split because a hex escape takes as many hex digits as follow: the "a" of
// "ais" would join \xa7. A language that is not known falls back to CP1252.
INSTANTIATE_TEST_SUITE_P(Languages, EightBitSubtitles,
                         ::testing::Values(CharacterSetCase{"Russian", "Russian", "CP1251"},
                                           CharacterSetCase{"Polish", "Polski", "CP1250"},
                                           CharacterSetCase{"Romanian", "Roman", "CP1250"},
                                           CharacterSetCase{"French", "Fran\xc3\xa7" "ais", "CP1252"},
                                           CharacterSetCase{"English", "English", "CP1252"},
                                           CharacterSetCase{"UnknownLanguage", "Klingon", "CP1252"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubtitleBatch, BoxClearedIgnoresThePresentSubtitleFile) {
  const std::string a = MakeSource("a.avi");
  folder.Write("src/a.srt", kUtf8Subtitles);
  StartWithSubtitles({a}, false);
  CompleteInfoRuns(1);
  EXPECT_EQ(runners.commands.back(), Expected(a, ""));
}

TEST_F(SubtitleBatch, WithoutASubtitleFileTheSourceIsEncodedDirectly) {
  const std::string a = MakeSource("a.avi");
  // A subtitle file of another source does not count.
  folder.Write("src/ab.srt", kUtf8Subtitles);
  StartWithSubtitles({a}, true);
  CompleteInfoRuns(1);
  EXPECT_EQ(runners.commands.back(), Expected(a, ""));
}

TEST_F(SubtitleBatch, SubtitleFileGoneBeforeItsRunIsEncodedWithout) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  const std::string srtA = folder.Write("src/a.srt", kUtf8Subtitles);
  const std::string srtB = folder.Write("src/b.srt", kUtf8Subtitles);
  StartWithSubtitles({a, b}, true);
  CompleteInfoRuns(2);
  EXPECT_EQ(runners.commands.back(), Expected(a, SubtitleFilter(srtA, "")));
  // b's file goes while a is encoded.
  std::filesystem::remove(srtB);
  // Ending a's run starts b's within the same call, so b's file has to be gone before this line.
  CompleteEncoding();
  EXPECT_EQ(runners.commands.back(), Expected(b, ""));
  CompleteEncoding();
  EXPECT_EQ(listener.log.back(), "finished Converted,Converted");
}

// The counterpart of the test above: a file that appears while a is encoded must count for b. It
// is eight-bit text, so its character set is worked out that late too.
TEST_F(SubtitleBatch, SubtitleFileAddedBeforeItsRunIsUsed) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  StartWithSubtitles({a, b}, true);
  CompleteInfoRuns(2);
  EXPECT_EQ(runners.commands.back(), Expected(a, ""));
  const std::string srtB = folder.Write("src/b.srt", kEightBitSubtitles);
  CompleteEncoding();
  EXPECT_EQ(runners.commands.back(), Expected(b, SubtitleFilter(srtB, "CP1252")));
}

}  // namespace
}  // namespace vantreo::test
