// The real encoder's information report on sources whose tags hold lines
// shaped like its own: one clip, given tags of each kind and place by a copy
// of its streams, is read with the same facts as the same clip with tags of
// plain text, and the encoder says no marker that a tag holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/media/encoder_report.h"
#include "core/media/media_info.h"
#include "core/media/output_profile.h"
#include "core/media/profile_fit.h"
#include "core/media/source_format.h"
#include "support/printed_tags.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

// The same text with every character but the line feeds made an "x": a tag
// of the same size and shape, which says nothing.
std::string Plain(std::string text) {
  for (char& c : text)
    if (c != '\n') c = 'x';
  return text;
}

struct TagPlace {
  const char* name;
  const char* extension;
  // The options that put a tag of the value on the copy.
  QStringList (*options)(const QString& value);
};

void PrintTo(const TagPlace& p, std::ostream* out) { *out << p.name; }

class TaggedReport : public ::testing::TestWithParam<TagPlace> {
 protected:
  // The report of a copy of the clip's streams with the tag, the copy's path
  // taken out as the batch does.
  std::string ReportWith(const std::string& clip, const std::string& value, const std::string& name) {
    const std::string copy = (folder.path() / name).string();
    const ToolResult made = RunTool("ffmpeg", QStringList{"-v", "error", "-y", "-i", QString::fromStdString(clip),
                                                          "-map", "0", "-c", "copy"} +
                                                  GetParam().options(QString::fromStdString(value)) +
                                                  QStringList{QString::fromStdString(copy)});
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    const ToolResult report = RunTool("ffmpeg", {"-i", QString::fromStdString(copy)});
    return WithoutEchoedPaths(report.errors, {copy});
  }

  TempFolder folder;
};

TEST_P(TaggedReport, GivesTheFactsOfTheSameClipWithPlainTags) {
  EnsureCoreApplication();
  const std::string clip = (folder.path() / (std::string("clip.") + GetParam().extension)).string();
  // 4:4:4 H.264 with MP3 sound, which no phone plays.
  const ToolResult made = RunTool(
      "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi",
                 "-i", "sine=duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-c:a",
                 "libmp3lame", "-shortest", QString::fromStdString(clip)});
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  const std::string fake = ReportWith(clip, kFakeReportLines, std::string("fake.") + GetParam().extension);
  const std::string plain = ReportWith(clip, Plain(kFakeReportLines), std::string("plain.") + GetParam().extension);
  ASSERT_NE(fake.find("7680x4320"), std::string::npos) << "the encoder did not print the tag:\n" << fake;

  const std::optional<MediaInfo> media = ParseMediaInfo(fake);
  ASSERT_TRUE(media.has_value()) << fake;
  EXPECT_EQ(media, ParseMediaInfo(plain));
  EXPECT_EQ(media->width, 320);
  EXPECT_EQ(media->height, 240);
  EXPECT_NEAR(media->announcedSeconds, 2, 0.1);
  const std::optional<SourceFormat> format = ParseSourceFormat(fake);
  EXPECT_EQ(format, ParseSourceFormat(plain));
  ASSERT_TRUE(format.has_value());
  EXPECT_EQ(format->pixelFormat, "yuv444p");
  EXPECT_EQ(format->audioCodec, "mp3");
  for (const OutputProfile& profile : OutputProfiles())
    EXPECT_EQ(FitToProfile(profile, *media, fake), FitToProfile(profile, *media, plain)) << profile.id;

  const std::string said = EncoderSaid(fake, {});
  EXPECT_EQ(said, EncoderSaid(plain, {}));
  for (const char* marker : {"Unknown format", "Estimating duration", "No such file", "No space left"})
    EXPECT_EQ(said.find(marker), std::string::npos) << marker << " in:\n" << said;
}

QStringList FileComment(const QString& value) { return {"-metadata", "comment=" + value}; }
QStringList FileTitle(const QString& value) { return {"-metadata", "title=" + value}; }
QStringList VideoTitle(const QString& value) { return {"-metadata:s:v:0", "title=" + value}; }
QStringList AudioTitle(const QString& value) { return {"-metadata:s:a:0", "title=" + value}; }
QStringList VideoHandler(const QString& value) { return {"-metadata:s:v:0", "handler_name=" + value}; }

INSTANTIATE_TEST_SUITE_P(Places, TaggedReport,
                         ::testing::Values(TagPlace{"MatroskaComment", "mkv", FileComment},
                                           TagPlace{"MatroskaVideoTitle", "mkv", VideoTitle},
                                           TagPlace{"MatroskaAudioTitle", "mkv", AudioTitle},
                                           TagPlace{"Mp4Comment", "mp4", FileComment},
                                           TagPlace{"Mp4Title", "mp4", FileTitle},
                                           TagPlace{"MovVideoHandler", "mov", VideoHandler}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo::test
