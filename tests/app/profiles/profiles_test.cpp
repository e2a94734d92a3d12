// Every output profile on the sources phones meet: a 4K 60 fps 10-bit HEVC
// clip, 1080i MPEG-2 with 5.1 sound, 720p at a variable rate, a phone's
// turned clip, anamorphic PAL and clips a phone already plays. Each goes
// through the information run, the profile's choice and its command with the
// real encoder; ffprobe then checks what a phone needs of the file, and a
// copied clip must decode frame for frame like its source.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/media/encoder_command.h"
#include "core/media/media_info.h"
#include "core/media/output_profile.h"
#include "core/media/profile_fit.h"
#include "support/qt_event_loop.h"
#include "support/media_probe.h"
#include "support/run_tool.h"

namespace vantreo {
namespace {

// One clip to be made. The file name is the key that Case::source refers to, so the two must match
// letter for letter.
struct Source {
  const char* file;
  QStringList make;  // the encoder's arguments between "-y" and the file
  // Set when the clip needs a second pass to get its display matrix; the first pass then writes to
  // a name of its own with ".plain.mp4" added.
  bool rotate = false;
};

// Gives two inputs, the picture first and a tone second. The picture carries its own duration in
// its filter text, so seconds has to agree with it: with -shortest the shorter of the two ends the
// file.
QStringList Lavfi(const QString& picture, double seconds) {
  return {"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
          QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)};
}

// x265 writes its log itself, and ffmpeg's -loglevel does not quiet it.
const QString kQuietX265 = "log-level=error";

// Few frames each: the large ones are encoded at their full size.
std::vector<Source> Sources() {
  // In tv1080i.ts tinterlace weaves 50 pictures a second into 25 interlaced frames of full height.
  // In vfr720.mp4 select keeps frames 0 to 14, spaced at 60 fps, and after them the even ones, 16
  // to 28, spaced at 30 fps; -fps_mode vfr leaves those gaps instead of filling them with repeats.
  // In dvd.mpg pixels of 64/45 make 720 stored columns show as 1024, so the picture is 16:9.
  return {
      {"uhd60.mp4",
       Lavfi("testsrc2=size=3840x2160:rate=60:duration=0.1", 0.1) +
           QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", kQuietX265, "-pix_fmt",
                       "yuv420p10le", "-tag:v", "hvc1", "-c:a", "aac", "-ac", "2", "-shortest"}},
      {"tv1080i.ts",
       Lavfi("testsrc2=size=1920x1080:rate=50:duration=0.4", 0.4) +
           QStringList{"-vf", "tinterlace=interleave_top,setfield=tff", "-pix_fmt", "yuv420p", "-flags",
                       "+ildct+ilme", "-c:v", "mpeg2video", "-b:v", "8M", "-c:a", "ac3", "-ac", "6", "-shortest"}},
      // 30 fps for a quarter second, then 60.
      {"vfr720.mp4",
       Lavfi("testsrc2=size=1280x720:rate=60:duration=0.5,select='lt(n\\,15)+not(mod(n\\,2))'", 0.5) +
           QStringList{"-fps_mode", "vfr", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                       "-c:a", "aac", "-ac", "2", "-shortest"}},
      {"phone.mp4",
       Lavfi("testsrc2=size=1920x1080:rate=30:duration=0.2", 0.2) +
           QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2",
                       "-shortest"},
       true},
      {"dvd.mpg",
       Lavfi("testsrc2=size=720x576:rate=25:duration=0.4", 0.4) +
           QStringList{"-vf", "setsar=64/45", "-pix_fmt", "yuv420p", "-c:v", "mpeg2video", "-c:a", "mp2",
                       "-shortest", "-f", "vob"}},
      {"fits.mp4",
       Lavfi("testsrc2=size=1280x720:rate=30:duration=0.5", 0.5) +
           QStringList{"-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high", "-level:v", "3.1",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-b:a", "160k", "-shortest"}},
      {"fits_hevc.mp4",
       Lavfi("testsrc2=size=1280x720:rate=30:duration=0.5", 0.5) +
           QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", kQuietX265, "-pix_fmt",
                       "yuv420p", "-tag:v", "hvc1", "-c:a", "aac", "-ac", "2", "-shortest"}},
  };
}

// What a phone needs of a profile's file.
struct Needs {
  std::string codec;
  // Any one of these passes: a copied clip keeps the profile its source was encoded with, and not
  // every source asks for one by name.
  std::set<std::string> profiles;
  // An upper bound, so a file at a lower level passes too.
  int level = 0;  // as ffprobe counts it: 42 for 4.2, 153 for HEVC's 5.1
  std::string tag;
  bool faststart = false;
  // When false only the sample aspect goes unchecked; the displayed aspect is compared for every
  // profile.
  bool squarePixels = false;
};

// A name not listed here falls through to the strictest set, that of "iphone". A new profile needs
// its own line, or its files are measured against Constrained Baseline at level 3.0.
Needs NeedsOf(const std::string& profile) {
  if (profile == "iphone-hd") return {"h264", {"High", "Main", "Constrained Baseline"}, 42, "avc1", true, true};
  if (profile == "iphone-hevc-4k") return {"hevc", {"Main"}, 153, "hvc1", true, true};
  return {"h264", {"Constrained Baseline"}, 30, "avc1", false, false};
}

struct Case {
  // Names both the test and its output file, so it must be unique and made of letters and digits.
  const char* name;
  const char* source;
  const char* profile;
  // The choice FitToProfile is expected to make for the video, not an instruction to it.
  bool copied;
};

// GoogleTest finds this by argument lookup and prints the name in its messages instead of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// vfr720.mp4, phone.mp4 and fits.mp4 appear with both outcomes: the same file is copied for
// iphone-hd and encoded anew for another profile, so the choice has to come from the profile and
// not from the clip alone.
const Case kCases[] = {
    {"Uhd60HevcToClassic", "uhd60.mp4", "iphone", false},
    {"Uhd60HevcToHd", "uhd60.mp4", "iphone-hd", false},
    {"Uhd60HevcTo4k", "uhd60.mp4", "iphone-hevc-4k", false},
    {"Interlaced51ToHd", "tv1080i.ts", "iphone-hd", false},
    {"Interlaced51ToClassic", "tv1080i.ts", "iphone", false},
    {"VariableRateToHdIsCopied", "vfr720.mp4", "iphone-hd", true},
    {"VariableRateTo4k", "vfr720.mp4", "iphone-hevc-4k", false},
    {"TurnedPhoneToHdIsCopied", "phone.mp4", "iphone-hd", true},
    {"TurnedPhoneTo4k", "phone.mp4", "iphone-hevc-4k", false},
    {"AnamorphicToHd", "dvd.mpg", "iphone-hd", false},
    {"AnamorphicToClassic", "dvd.mpg", "iphone", false},
    {"FittingH264ToHdIsCopied", "fits.mp4", "iphone-hd", true},
    {"FittingH264ToClassic", "fits.mp4", "iphone", false},
    {"FittingHevcTo4kIsCopied", "fits_hevc.mp4", "iphone-hevc-4k", true},
};

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> TopLevelBoxes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  std::vector<std::string> boxes;
  // The empty list makes the caller fail, because it then finds neither "moov" nor "mdat".
  if (!file.open(QIODevice::ReadOnly)) return boxes;
  const qint64 size = file.size();
  for (qint64 at = 0; at + 8 <= size;) {
    file.seek(at);
    // A box starts with a 4-byte size and a 4-byte type; the next 8 bytes matter only for the long
    // size form. Near the end of the file fewer than 16 may come back, and 8 are enough.
    const QByteArray head = file.read(16);
    if (head.size() < 8) break;
    std::uint64_t length = 0;
    // The size is big-endian: 00 00 01 20 gives 288, so the next box starts 288 bytes further on.
    // Without the cast a byte of 0x80 or more could be sign-extended and fill the upper bits.
    for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(head[i]);
    // A size of 1 says that the real one is the 64-bit number after the type.
    if (length == 1 && head.size() == 16) {
      length = 0;
      for (int i = 8; i < 16; ++i) length = (length << 8) | static_cast<unsigned char>(head[i]);
    }
    boxes.push_back(head.mid(4, 4).toStdString());
    if (length == 0) break;  // runs to the end of the file
    // A box cannot be shorter than its own header. Going on would read the next header from inside
    // this one, so the whole list is given up.
    if (length < 8) return {};
    at += static_cast<qint64>(length);
  }
  return boxes;
}

// The checksum of every decoded picture, in order.
std::vector<std::string> FrameChecksums(const std::string& path) {
  // ffmpeg applies a display matrix by default when it decodes, so a copy that lost its turn gives
  // other checksums, just like one with changed pictures.
  const test::ToolResult result = test::RunTool(
      "ffmpeg", {"-v", "error", "-i", QString::fromStdString(path), "-map", "0:v:0", "-f", "framemd5", "-"});
  std::vector<std::string> sums;
  if (result.exitCode != 0) return sums;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    // framemd5 starts with header lines marked '#'; the others stand for one picture each.
    if (line.empty() || line[0] == '#') continue;
    // The checksum is the last field, after timestamps, duration and size. Dropping those means
    // that a copy may carry other timestamps and still match.
    sums.push_back(line.substr(line.rfind(',') + 1));
  }
  return sums;
}

QStringList Arguments(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  return list;
}

// The sources are made once and shared by all cases, which only read them. Each case adds an
// output under its own name to the same folder.
class ProfileEndToEnd : public ::testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() {
    test::EnsureCoreApplication();
    s_folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(s_folder->isValid());
    // The sources are made side by side.
    std::vector<std::unique_ptr<QProcess>> makers;
    for (const Source& source : Sources()) {
      const QString target = Path(source.file);
      auto maker = std::make_unique<QProcess>();
      // Puts ffmpeg's error text into what readAll returns for the failure message below.
      maker->setProcessChannelMode(QProcess::MergedChannels);
      // For phone.mp4 this pass writes phone.mp4.plain.mp4, which the turning pass further down
      // reads.
      maker->start("ffmpeg", QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + source.make +
                                 QStringList{source.rotate ? target + ".plain.mp4" : target});
      makers.push_back(std::move(maker));
    }
    for (auto& maker : makers) {
      ASSERT_TRUE(maker->waitForFinished(test::kConditionCeilingMs));
      ASSERT_EQ(maker->exitCode(), 0) << maker->readAll().toStdString();
    }
    // A phone's upright clip is stored landscape with a display matrix. This
    // encoder writes the matrix only when copying, with the opposite sense.
    for (const Source& source : Sources()) {
      // This pass must come after the waits above, as it reads a file that one of those processes
      // writes.
      if (!source.rotate) continue;
      const QString target = Path(source.file);
      const test::ToolResult turned =
          test::RunTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", target + ".plain.mp4", "-map",
                                   "0", "-c", "copy", "-metadata:s:v:0", "rotate=270", target});
      ASSERT_EQ(turned.exitCode, 0) << turned.errors;
    }
  }

  // Removes the folder with all sources and outputs now, rather than when static objects are
  // destroyed at exit.
  static void TearDownTestSuite() { s_folder.reset(); }

 protected:
  // Valid only between SetUpTestSuite and TearDownTestSuite, while s_folder is set.
  static QString Path(const QString& name) { return s_folder->path() + "/" + name; }

  static std::unique_ptr<QTemporaryDir> s_folder;
};

std::unique_ptr<QTemporaryDir> ProfileEndToEnd::s_folder;

// Steps that later ones build on are asserted; the properties of the finished file are only
// expected, so that one run shows every deviation.
TEST_P(ProfileEndToEnd, GivesWhatThePhonePlays) {
  const Case& c = GetParam();
  const OutputProfile* profile = FindOutputProfile(c.profile);
  ASSERT_NE(profile, nullptr);
  const std::string source = Path(c.source).toStdString();
  const std::string output = Path(QString(c.name) + ".mp4").toStdString();
  const std::optional<test::MediaProbe> original = test::ProbeMedia(source);
  ASSERT_TRUE(original.has_value());

  // ffmpeg describes its input on the error stream, which is why info.errors is parsed from here
  // on. The exit code of this run is not checked.
  const test::ToolResult info = test::RunTool("ffmpeg", Arguments(BuildInfoCommand(source).arguments));
  const std::optional<MediaInfo> media = ParseMediaInfo(info.errors);
  ASSERT_TRUE(media.has_value()) << info.errors;
  const std::optional<ProfileFit> fit = FitToProfile(*profile, *media, info.errors);
  ASSERT_TRUE(fit.has_value());
  // Checked before encoding: a clip encoded anew instead of copied could still meet every need
  // below.
  ASSERT_EQ(fit->copiesVideo, c.copied) << info.errors;
  const std::optional<SourceFormat> format = ParseSourceFormat(info.errors);
  ASSERT_TRUE(format.has_value());

  EncodeOptions options;
  options.input = source;
  options.output = output;
  options.profile = *profile;
  options.size = fit->size;
  options.capFrameRate = fit->capsFrameRate;
  options.copyVideo = fit->copiesVideo;
  // Only the first audio stream is taken; a clip without sound leaves options.audio as it was.
  for (const SourceStream& stream : format->streams)
    if (stream.kind == StreamKind::Audio && stream.indexOfKind == 0) options.audio = {{0, AudioFits(*profile, stream)}};
  const CommandLine command = BuildEncodeCommand(options);
  const test::ToolResult run = test::RunTool("ffmpeg", Arguments(command.arguments));
  ASSERT_EQ(run.exitCode, 0) << CommandText(command) << "\n" << run.errors;

  const std::optional<test::MediaProbe> result = test::ProbeMedia(output);
  ASSERT_TRUE(result.has_value());
  const Needs needs = NeedsOf(c.profile);
  EXPECT_EQ(result->codec, needs.codec);
  EXPECT_EQ(needs.profiles.count(result->profile), 1u) << result->profile;
  // A level of zero or less would slip through the upper bound alone.
  EXPECT_GT(result->level, 0);
  EXPECT_LE(result->level, needs.level);
  EXPECT_EQ(result->pixelFormat, "yuv420p");
  EXPECT_EQ(result->tag, needs.tag);
  if (needs.faststart) {
    const std::vector<std::string> boxes = TopLevelBoxes(output);
    // Both iterators point into the same vector, so comparing them compares the positions of the
    // boxes in the file.
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat) << "the index must come before the pictures";
  }
  // The size as shown: a turned clip keeps its turn when copied.
  const bool turned = std::abs(result->rotation) == 90;
  // A copied phone.mp4 is stored as 1920x1080 with a quarter turn and counts here as 1080x1920,
  // the way fit->size gives it.
  const int shownWidth = turned ? result->height : result->width;
  const int shownHeight = turned ? result->width : result->height;
  EXPECT_LE(std::max(shownWidth, shownHeight), profile->longestSide);
  // 4:2:0 halves the colour planes in both directions, so both sides must be even.
  EXPECT_EQ(shownWidth % 2, 0);
  EXPECT_EQ(shownHeight % 2, 0);
  EXPECT_EQ(shownWidth, fit->size.width);
  EXPECT_EQ(shownHeight, fit->size.height);
  EXPECT_GT(result->frameRate, 0);
  EXPECT_LE(result->frameRate, profile->frameRateCap + 0.01);
  if (needs.squarePixels) {
    EXPECT_NEAR(result->sampleAspect, 1.0, 1e-9);
  }
  // One percent leaves room for sides rounded to even numbers: for dvd.mpg, shown at 1.778, about
  // 1.760 to 1.796 passes.
  EXPECT_NEAR(result->DisplayedAspect() / original->DisplayedAspect(), 1.0, 0.01)
      << result->width << "x" << result->height << " from " << original->width << "x" << original->height;
  EXPECT_EQ(result->audioCodec, "aac");
  EXPECT_EQ(result->audioProfile, "LC");
  EXPECT_GE(result->audioChannels, 1);
  // The 5.1 sound of tv1080i.ts must have been mixed down to pass.
  EXPECT_LE(result->audioChannels, 2);
  if (c.copied) {
    const std::vector<std::string> before = FrameChecksums(source);
    // FrameChecksums returns an empty list on failure, and two empty lists would compare equal.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(FrameChecksums(output), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileEndToEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo
