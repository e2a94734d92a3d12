// The files given that are no queue entries: subtitle files, matched with
// their videos over real files, and files whose name says they are no video.

#include "core/files/video_files.h"
#include "core/queue/given_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/i18n/language_file.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

TextLookup Texts(const std::string& language) {
  TextLookup texts;
  std::optional<TextTable> table = LoadLanguageFile(VANTREO_SOURCE_DIR "/core/i18n/Languages");
  EXPECT_TRUE(table.has_value());
  if (table) texts.SetTable(std::move(*table));
  texts.SetLanguage(language);
  return texts;
}

TEST(GivenFileNames, SubtitlesVideosAndNamesThatSayNoVideo) {
  const struct {
    const char* name;
    bool subtitle;
    bool noVideo;
  } rows[] = {
      {"/v/clip.srt", true, true},      {"/v/CLIP.SRT", true, true},   {"/v/clip.ass", true, true},
      {"/v/clip.mkv", false, false},    {"/v/CLIP.MP4", false, false}, {"/v/notes.txt", false, true},
      {"/v/cover.jpg", false, true},    {"/v/song.mp3", false, true},  {"/v/clip.srt.mkv", false, false},
      // A video may have no extension; a hidden file's leading "." is none.
      {"/v/camera-take", false, false}, {"/v/.hidden", false, false},  {"/dev/stdin", false, false},
      {"/v/a.folder/clip", false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsSubtitleFileName(row.name), row.subtitle) << row.name;
    EXPECT_EQ(IsNoVideoFileName(row.name), row.noVideo) << row.name;
  }
}

TEST(SortGivenFiles, KeepsTheOrderAndLeavesOutNoVideosOnlyWhenAsked) {
  const std::vector<std::string> given = {"/v/b.mkv", "/v/notes.txt", "/v/b.srt", "/v/raw", "/v/a.avi", "/v/a.ass"};
  EXPECT_EQ(SortGivenFiles(given, true),
            (GivenFiles{{"/v/b.mkv", "/v/raw", "/v/a.avi"}, {"/v/b.srt", "/v/a.ass"}, {"/v/notes.txt"}}));
  EXPECT_EQ(SortGivenFiles(given, false),
            (GivenFiles{{"/v/b.mkv", "/v/notes.txt", "/v/raw", "/v/a.avi"}, {"/v/b.srt", "/v/a.ass"}, {}}));
}

class MatchSubtitlesTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) { return folder_.Write(name, "x"); }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
  TempFolder folder_;
};

// A subtitle goes with the queued video whose subtitle file the batch burns
// in: the same folder and base name, ".srt" before ".ass".
TEST_F(MatchSubtitlesTest, EachGoesWithTheVideoThatBurnsItIn) {
  const std::string clip = File("clip.mkv"), other = File("other.avi"), talk = File("talk.mp4");
  const std::string clipSrt = File("clip.srt"), talkAss = File("talk.ass"), lone = File("lone.srt");
  std::filesystem::create_directory(folder_.path() / "sub");
  const std::string elsewhere = folder_.Write("sub/other.srt", "x");
  EXPECT_EQ(MatchSubtitles({clipSrt, talkAss, lone, elsewhere}, {clip, other, talk}),
            (std::vector<SubtitleMatch>{{clipSrt, clip}, {talkAss, talk}, {lone, std::nullopt}, {elsewhere, std::nullopt}}));
  // With both beside it, the video takes its ".srt": the ".ass" is left out.
  const std::string clipAss = File("clip.ass");
  EXPECT_EQ(MatchSubtitles({clipAss, clipSrt}, {clip}),
            (std::vector<SubtitleMatch>{{clipAss, std::nullopt}, {clipSrt, clip}}));
  // Another spelling of the same folder is the same folder.
  const std::string spelt = (folder_.path() / "." / "clip.srt").string();
  EXPECT_EQ(MatchSubtitles({spelt}, {clip}), (std::vector<SubtitleMatch>{{spelt, clip}}));
  // A video that is not queued takes nothing.
  EXPECT_EQ(MatchSubtitles({clipSrt}, {other}), (std::vector<SubtitleMatch>{{clipSrt, std::nullopt}}));
}

TEST(GivenFilesLines, OneLineEachInTheInterfaceLanguage) {
  const std::vector<SubtitleMatch> matches = {{"/v/a.srt", "/v/a.mkv"}, {"/v/z.srt", std::nullopt}};
  EXPECT_EQ(GivenFilesLines(Texts("English"), {"/v/notes.txt"}, matches, true),
            (std::vector<std::string>{"Left out, not a video file: /v/notes.txt",
                                      "Subtitles /v/a.srt go with /v/a.mkv: they are burnt into its picture.",
                                      "Subtitles left out, no video of the same name in their folder is to be "
                                      "converted: /v/z.srt"}));
  EXPECT_EQ(GivenFilesLines(Texts("English"), {}, {matches[0]}, false),
            std::vector<std::string>{
                "Subtitles /v/a.srt go with /v/a.mkv, but burning in subtitles is turned off: they are not used."});
  EXPECT_EQ(GivenFilesLines(Texts("Fran\xc3\xa7" "ais"), {"/v/notes.txt"}, {}, true),
            std::vector<std::string>{"Ignor\xc3\xa9, ce n'est pas un fichier vid\xc3\xa9o : /v/notes.txt"});
  EXPECT_TRUE(GivenFilesLines(Texts("English"), {}, {}, true).empty());
  for (const char* language : {"English", "Fran\xc3\xa7" "ais", "Espa\xc3\xb1" "ol", "Dutch", "Russian", "Polski",
                               "Portugu\xc3\xaa" "s", "Roman", "Italiano"})
    for (const std::string& line : GivenFilesLines(Texts(language), {"/v/n.txt"}, matches, true))
      EXPECT_NE(line.find("/v/"), std::string::npos) << language << ": " << line;
}

}  // namespace
}  // namespace vantreo::test
