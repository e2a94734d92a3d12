// The real program on the command line, with the real encoder, on sources
// whose tags, folder names or length used to mislead it: tags with lines
// shaped like the encoder's report, markers in the folder the outputs go
// to, videos of a frame a second or less, and sources cut short. Each file's
// outcome comes from "--progress=json"; ffprobe checks what was written.

#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/process_table.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

using Arguments = std::vector<std::string>;

// Judges nothing itself. Make looks at the exit status, while StreamFields reads the output alone,
// so a probe that fails shows up there as missing fields rather than as an error.
ChildResult Tool(const std::string& name, const Arguments& arguments) {
  ChildOptions options;
  options.arguments = arguments;
  options.environment = EnvironmentWith({}, {});
  return RunChild(name, options);
}

// The encoder's inputs for a test picture and, when sound is asked for, a tone.
Arguments Lavfi(const std::string& size, const std::string& rate, double seconds, bool sound = true) {
  // std::to_string writes six decimals, so 2 becomes "2.000000". Picture and tone get the same
  // text and therefore the same length.
  const std::string duration = std::to_string(seconds);
  Arguments arguments = {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate + ":duration=" + duration};
  // The tone is a second input of its own. No "-map" is given in these tests, so the encoder's
  // default choice takes one video and one audio stream.
  if (sound) arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + duration});
  return arguments;
}

// The left side is taken by value, so a chain of sums grows a copy and leaves constants such as
// kH264 untouched. A bare braced list cannot be an operand of "+", which is why the callers spell
// out Arguments{...}.
Arguments operator+(Arguments a, const Arguments& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The pixel format is pinned so that a source made with these options is plain 4:2:0 whatever
// format the test picture comes in. The preset trades size for speed, which suits sources made
// afresh in each test.
const Arguments kH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
const Arguments kAac = {"-c:a", "aac", "-shortest"};

// How a file ended, from its "file_finished" event.
struct Finished {
  std::string outcome;
  std::string reason;
  std::string detail;
  // Compares outcome, reason and detail together. An expected value with an empty detail therefore
  // also demands that the program gave no detail.
  bool operator==(const Finished&) const = default;
};

// GoogleTest finds this by the argument's type and uses it in failure messages, also for the value
// inside an optional.
void PrintTo(const Finished& f, std::ostream* out) { *out << f.outcome << " " << f.reason << " (" << f.detail << ")"; }

// Gives nothing when no line has the expected shape. Comparing that empty result with a Finished
// is simply unequal, so a test can hand it straight to EXPECT_EQ and still get a readable failure.
std::optional<Finished> FinishedEvent(const std::string& json, std::size_t index) {
  // The pattern has to match a whole line, with outcome, reason and detail as the last three
  // fields in this order. The comma after the index keeps 1 from matching 10. The detail may hold
  // escaped characters: a\"b is read to its end, not to the inner quote, and is returned with its
  // backslashes still in place.
  const std::regex event("\\{\"event\":\"file_finished\",\"index\":" + std::to_string(index) +
                         ",.*\"outcome\":\"([a-z_]*)\",\"reason\":\"([a-z_]*)\",\"detail\":\"((?:[^\"\\\\]|\\\\.)*)\"\\}");
  std::istringstream lines(json);
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, match, event)) return Finished{match[1], match[2], match[3]};
  return std::nullopt;
}

const Finished kConverted{"converted", "", ""};
const Finished kEndedEarly{"failed", "source_ended_early", ""};

// What ffprobe says of a written file's first video and first audio stream.
struct Written {
  // ProbeWritten and the test table fill this struct by position, so a change in the order of the
  // fields has to be made in those places too.
  std::string codec;
  std::string pixelFormat;
  int width = 0;
  int height = 0;
  double frameRate = 0;
  double videoSeconds = 0;
  std::string audio;
};

// Asks for the first stream of the kind, "v" or "a". A file without such a stream, or one that
// cannot be read, gives an empty map.
std::map<std::string, std::string> StreamFields(const fs::path& path, const std::string& kind) {
  const ChildResult probe =
      Tool("ffprobe", {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                       "stream=codec_name,pix_fmt,width,height,avg_frame_rate,duration", "-of",
                       "default=noprint_wrappers=1", path.string()});
  std::map<std::string, std::string> fields;
  // Without its section wrappers ffprobe prints bare "key=value" lines. Each is split at the first
  // equals sign, so a value may contain further ones.
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);)
    if (const auto equals = line.find('='); equals != std::string::npos)
      fields[line.substr(0, equals)] = line.substr(equals + 1);
  return fields;
}

// Turns ffprobe's fraction into a number: "30000/1001" gives about 29.97, since atof stops at the
// slash and the rest is read as the denominator. A value without a slash is divided by 1, and
// "0/0", a rate ffprobe does not know, gives 0 instead of a division by zero.
double Rate(const std::string& fraction) {
  const auto slash = fraction.find('/');
  const double denominator = slash == std::string::npos ? 1 : std::atof(fraction.c_str() + slash + 1);
  return denominator == 0 ? 0 : std::atof(fraction.c_str()) / denominator;
}

std::optional<Written> ProbeWritten(const fs::path& path) {
  // Not const, because operator[] below adds an empty string for a field that is missing, which
  // atoi and atof then read as 0.
  std::map<std::string, std::string> video = StreamFields(path, "v");
  // The codec's name decides whether there is a video at all. A missing sound is no failure: the
  // result then carries an empty audio name.
  if (video.count("codec_name") == 0) return std::nullopt;
  std::map<std::string, std::string> audio = StreamFields(path, "a");
  return Written{video["codec_name"], video["pix_fmt"], std::atoi(video["width"].c_str()),
                 std::atoi(video["height"].c_str()), Rate(video["avg_frame_rate"]),
                 std::atof(video["duration"].c_str()), audio["codec_name"]};
}

// GoogleTest builds a new object for each test, so every test has its own sources, outputs and
// settings, and files of the same name in two tests never meet.
class SourceFacts : public ::testing::Test {
 protected:
  SourceFacts() {
    for (const char* sub : {"src", "out", "home/config/Vantreo"}) fs::create_directories(folder_.path() / sub);
    // Lies where Convert points XDG_CONFIG_HOME. The stream is a temporary, closed at the end of
    // the statement, so the text is on disk before any program starts.
    std::ofstream(folder_.path() / "home/config/Vantreo/Vantreo.ini") << "[Config]\nLanguage=English\n";
  }

  fs::path Src(const std::string& name) const { return folder_.path() / "src" / name; }
  fs::path Out() const { return folder_.path() / "out"; }

  // Makes a source with the encoder: its inputs and options, then the file.
  void Make(const std::string& name, const Arguments& arguments) {
    // The function returns void because ASSERT_EQ needs that, and a failure leaves this function
    // alone. Callers wrap it in ASSERT_NO_FATAL_FAILURE so that they do not go on without their
    // source.
    const ChildResult made = Tool("ffmpeg", Arguments{"-v", "error", "-y"} + arguments + Arguments{Src(name).string()});
    ASSERT_EQ(made.exitStatus, 0) << name << ": " << made.errors;
  }

  // A copy of a source that keeps only a share of its bytes, as a copy cut
  // short leaves it.
  void CutCopy(const std::string& from, const std::string& name, double share) {
    // Works on a copy, so the whole file stays usable beside its cut ones. The new size is rounded
    // down: half of 1,000,001 bytes is 500,000. The share has to stay below 1, as resizing upwards
    // would append zeros.
    fs::copy_file(Src(from), Src(name), fs::copy_options::overwrite_existing);
    fs::resize_file(Src(name), static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(Src(from))) * share));
  }

  // The program converting the sources into destination (below the test's
  // folder) with the profile; its JSON lines.
  std::string Convert(const Arguments& sources, const std::string& profile = "iphone",
                      const std::string& destination = "out", ChildOptions options = {}) {
    // The options come in by value and lose just their arguments and environment here. A
    // whileRunning callback set by the caller is kept.
    options.arguments = Arguments{"--convert", "--progress=json", "--overwrite", "--jobs", "4", "--profile", profile,
                                  "--to", (folder_.path() / destination).string()};
    // The order of the sources matters: the tests look up each file's event by its position in
    // this list, counted from 0.
    for (const std::string& source : sources) options.arguments.push_back(Src(source).string());
    const fs::path home = folder_.path() / "home";
    // Home and the XDG folders all lie below the test's folder, which keeps the run away from the
    // settings and data of the person running the tests.
    options.environment = EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"},
                                          {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                                           "XDG_DATA_HOME=" + (home / "data").string(),
                                           "XDG_STATE_HOME=" + (home / "state").string()});
    const ChildResult result = RunChild(VANTREO_PROGRAM, options);
    // EXPECT and not ASSERT, since a function that returns a value cannot use the fatal form. The
    // exit status is not checked here because several tests expect a file to fail.
    EXPECT_TRUE(result.started && !result.timedOut);
    EXPECT_TRUE(result.output.find("\"event\":\"batch_ended\"") != std::string::npos) << result.errors;
    return result.output;
  }

  // The output is named after the source without its extension, so two sources of one run need
  // different stems to be told apart.
  fs::path Output(const std::string& baseName, const std::string& destination = "out") const {
    return folder_.path() / destination / (baseName + ".mp4");
  }

  TempFolder folder_;
};

// --- Tags ---------------------------------------------------------------------

struct TagCase {
  const char* name;
  const char* file;
  Arguments make;
  double keptShare;  // of the file's bytes; 1 for the whole file
  const char* profile;
  Finished finished;
  // Empty when no output may exist. Its videoSeconds stays 0 in the table, as the length is
  // compared with the field below instead.
  std::optional<Written> written;  // codec, format, size, rate and sound of the output
  double seconds;                  // of the output's video; 0 when none is written
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }

class Tags : public SourceFacts, public ::testing::WithParamInterface<TagCase> {};

TEST_P(Tags, GiveNoFact) {
  const TagCase& c = GetParam();
  // When the case wants a cut file, the whole one is made under another name and the cut copy
  // takes the name in the table. The program is thus given c.file in both cases.
  const std::string name = c.keptShare < 1 ? std::string("whole-") + c.file : c.file;
  ASSERT_NO_FATAL_FAILURE(Make(name, c.make));
  if (c.keptShare < 1) CutCopy(name, c.file, c.keptShare);
  const std::string json = Convert({c.file}, c.profile);
  EXPECT_EQ(FinishedEvent(json, 0), c.finished) << json;
  const fs::path output = Output(fs::path(c.file).stem().string());
  // A case without an expected output ends here, after checking that nothing was left under the
  // final name.
  if (!c.written) {
    EXPECT_FALSE(fs::exists(output));
    return;
  }
  const std::optional<Written> written = ProbeWritten(output);
  ASSERT_TRUE(written.has_value()) << "no video in " << output;
  EXPECT_EQ(written->codec, c.written->codec);
  EXPECT_EQ(written->pixelFormat, c.written->pixelFormat);
  EXPECT_EQ(written->width, c.written->width);
  EXPECT_EQ(written->height, c.written->height);
  EXPECT_NEAR(written->frameRate, c.written->frameRate, 0.01);
  EXPECT_EQ(written->audio, c.written->audio);
  // A tenth of a second is two and a half frames at 25 a second: room for rounding at the end, but
  // far too little for a lost part.
  EXPECT_NEAR(written->videoSeconds, c.seconds, 0.1);
}

// A tag's value holds lines shaped like the encoder's own ones.
Arguments Tagged(const std::string& key, const std::string& value) { return {"-metadata", key + "=" + value}; }

// Describes a 720p H.264 picture in 4:2:0 with AAC sound, while the real file has 640x360 in 4:4:4
// with MP3. A reader that believed it would copy streams that have to be converted.
const std::string kFakeFitting =
    "shot on a phone\nStream #0:0: Video: h264 (High), yuv420p, 1280x720 [SAR 1:1 DAR 16:9], 2000 kb/s, 30 fps, 30 "
    "tbr, 1k tbn\nStream #0:1: Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s";
// Believed, this would make a 320x240 source look like one of 7680x4320 at 240 frames a second
// that has to be scaled down.
const std::string kFakeHuge = "8K!\nStream #0:0: Video: h264 (High), yuv420p, 7680x4320 [SAR 1:1 DAR 16:9], 240 fps, 240 tbr, 1k tbn";
// The real source lasts 10 seconds. Measured against an announced hour, its complete output would
// seem to lack 3590 seconds.
const std::string kFakeDuration = "an hour\nDuration: 01:00:00.00, start: 0.000000, bitrate: 1 kb/s";
// A quarter turn would swap the sides, so an output of 240x320 instead of 320x240 would show that
// the title was believed.
const std::string kFakeTurn = "turned\nSide data:\n  displaymatrix: rotation of -90.00 degrees";

INSTANTIATE_TEST_SUITE_P(
    Sources, Tags,
    ::testing::Values(
        // A copy would keep the 4:4:4 picture and the MP3 sound no phone plays.
        TagCase{"AFittingStreamInACommentMakesNo444FileFit", "phone.mkv",
                Lavfi("640x360", "30", 2) +
                    Arguments{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-c:a", "libmp3lame",
                              "-shortest"} +
                    Tagged("comment", kFakeFitting),
                1, "iphone-hd", kConverted, Written{"h264", "yuv420p", 640, 360, 30, 0, "aac"}, 2},
        TagCase{"AHugeStreamInACommentSqueezesNoPicture", "small.mp4",
                Lavfi("320x240", "25", 2) + kH264 + kAac + Tagged("comment", kFakeHuge), 1, "iphone", kConverted,
                Written{"h264", "yuv420p", 320, 240, 25, 0, "aac"}, 2},
        TagCase{"ALongDurationInACommentFailsNoGoodFile", "ten.mkv",
                Lavfi("320x240", "25", 10) + kH264 + kAac + Tagged("comment", kFakeDuration), 1, "iphone",
                kConverted, Written{"h264", "yuv420p", 320, 240, 25, 0, "aac"}, 10},
        TagCase{"ARotationInAStreamTitleTurnsNoPicture", "upright.mkv",
                Lavfi("320x240", "25", 2) + kH264 + kAac + Arguments{"-metadata:s:v:0", "title=" + kFakeTurn}, 1,
                "iphone", kConverted, Written{"h264", "yuv420p", 320, 240, 25, 0, "aac"}, 2},
        TagCase{"AnUnknownFormatTitleRefusesNoFile", "titled.mp4",
                Lavfi("320x240", "25", 2) + kH264 + kAac + Tagged("title", "Unknown format"), 1, "iphone",
                kConverted, Written{"h264", "yuv420p", 320, 240, 25, 0, "aac"}, 2},
        TagCase{"AnEstimateTitleLetsNoHalfFileThrough", "half.mkv",
                Lavfi("320x240", "25", 20) + kH264 + kAac + Tagged("title", "Estimating duration from bitrate"), 0.5,
                "iphone", kEndedEarly, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Markers in the outputs' folder -------------------------------------------

TEST_F(SourceFacts, AnEstimateInTheOutputsFolderLetsNoHalfFileThrough) {
  // The folder is part of the output's path, so the phrase can turn up wherever the encoder names
  // the file it writes.
  const std::string folder = "out/Estimating duration from bitrate";
  fs::create_directories(folder_.path() / folder);
  ASSERT_NO_FATAL_FAILURE(Make("whole.mkv", Lavfi("320x240", "25", 20) + kH264 + kAac));
  CutCopy("whole.mkv", "half.mkv", 0.5);
  // The whole file runs beside the cut one as a control: it shows that the folder's name does not
  // make a good file fail either.
  const std::string json = Convert({"whole.mkv", "half.mkv"}, "iphone", folder);
  EXPECT_EQ(FinishedEvent(json, 0), kConverted) << json;
  EXPECT_EQ(FinishedEvent(json, 1), kEndedEarly) << json;
  EXPECT_FALSE(fs::exists(Output("half", folder)));
}

// The encoder killed half way ends with an error of its own; the folder's
// name is not its word.
TEST_F(SourceFacts, ANoSpaceFolderMakesNoEncoderErrorAFullDisk) {
  // The name is the system's own wording for a full disk.
  const std::string folder = "out/No space left on device";
  fs::create_directories(folder_.path() / folder);
  // A minute of a larger picture keeps the encoder busy long enough to be caught at work.
  ASSERT_NO_FATAL_FAILURE(Make("long.mkv", Lavfi("640x480", "25", 60) + kH264 + kAac));
  bool killed = false;
  ChildOptions options;
  // The callback holds references to locals, which is fine because Convert returns only after the
  // run is over. Once a signal has been sent it does nothing more.
  options.whileRunning = [&](pid_t pid, const std::string&) {
    if (killed) return;
    // The encoder writes into a folder of its run's own, ".NAME.XXXXXXXX.part".
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_.path() / folder)) {
      // Waits for a file with bytes in it directly inside a ".part" folder, so that the signal
      // comes when output has begun and not while the run is still starting.
      if (entry.path().parent_path().extension() != ".part" || !entry.is_regular_file() || entry.file_size() == 0)
        continue;
      // Looks among the children of this very program, so an ffmpeg of another test running at the
      // same time is left alone. If none is found, killed stays false and a later call tries
      // again.
      for (const ProcessState& encoder : ChildrenNamed(pid, "ffmpeg")) killed = kill(encoder.pid, SIGKILL) == 0;
    }
  };
  const std::string json = Convert({"long.mkv"}, "iphone", folder, options);
  // Without a kill the run would end as converted and the checks below would say nothing about the
  // reason.
  ASSERT_TRUE(killed) << "the encoding run ended before it could be killed";
  const std::optional<Finished> finished = FinishedEvent(json, 0);
  ASSERT_TRUE(finished.has_value()) << json;
  EXPECT_EQ(finished->outcome, "failed");
  // The fields are compared one by one because the detail is the encoder's own text, which is
  // printed on failure but not prescribed.
  EXPECT_EQ(finished->reason, "encoding_failed") << finished->detail;
  EXPECT_FALSE(fs::exists(Output("long", folder)));
}

// --- Whole outputs --------------------------------------------------------------

class LowRates : public SourceFacts, public ::testing::WithParamInterface<const char*> {};

// The last progress line of such a run stands a frame or more before the
// end; the file holds the whole 30 seconds.
TEST_P(LowRates, WithoutSoundAreWholeInEveryProfile) {
  // One frame a second gives 30 frames, and half a frame a second gives 15 that are shown for two
  // seconds each.
  ASSERT_NO_FATAL_FAILURE(Make("one.mkv", Lavfi("320x240", "1", 30, false) + kH264));
  ASSERT_NO_FATAL_FAILURE(Make("half.mkv", Lavfi("320x240", "0.5", 30, false) + kH264));
  const std::string json = Convert({"one.mkv", "half.mkv"}, GetParam());
  for (const std::size_t index : {0u, 1u}) EXPECT_EQ(FinishedEvent(json, index), kConverted) << json;
  for (const char* name : {"one", "half"}) {
    const std::optional<Written> written = ProbeWritten(Output(name));
    ASSERT_TRUE(written.has_value()) << name;
    // The tolerance is far below the one or two seconds a frame lasts, so losing even the last
    // frame's time fails the test.
    EXPECT_NEAR(written->videoSeconds, 30, 0.1) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LowRates, ::testing::Values("iphone", "iphone-hd", "iphone-hevc-4k"),
                         [](const auto& info) {
                           // GoogleTest allows no hyphen in a test's name, so "iphone-hd" becomes
                           // "iphonehd".
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

struct CutCase {
  const char* name;
  // Names the files and thereby also picks the container the encoder writes.
  const char* extension;
  Arguments make;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class CutSources : public SourceFacts, public ::testing::WithParamInterface<CutCase> {};

// A minute cut to 98 % lacks more than a second.
TEST_P(CutSources, EndEarlyHoweverLittleIsMissing) {
  const CutCase& c = GetParam();
  const std::string whole = std::string("whole.") + c.extension;
  ASSERT_NO_FATAL_FAILURE(Make(whole, Lavfi("320x240", "25", 60) + c.make));
  // Shares of the bytes, not of the time. With bytes spread evenly over 60 seconds, 0.98 loses
  // about 1.2 seconds and 0.82 about 10.8.
  const double shares[] = {0.98, 0.95, 0.90, 0.82};
  Arguments sources = {whole};
  for (const double share : shares) {
    // Rounded rather than truncated, since a product such as 0.82 * 100 may fall just short of the
    // whole number. The share in the name also gives each cut file an output of its own.
    const std::string name = "cut" + std::to_string(std::lround(share * 100)) + "." + c.extension;
    CutCopy(whole, name, share);
    sources.push_back(name);
  }
  const std::string json = Convert(sources);
  EXPECT_EQ(FinishedEvent(json, 0), kConverted) << json;
  // Index 0 is the whole file, the control, so the cut ones start at 1 and keep the order in which
  // they were added.
  for (std::size_t index = 1; index < sources.size(); ++index) {
    EXPECT_EQ(FinishedEvent(json, index), kEndedEarly) << sources[index] << "\n" << json;
    EXPECT_FALSE(fs::exists(Output(fs::path(sources[index]).stem().string())));
  }
}

// An MP4 normally has its index at the end, where a cut would take it away and leave a file that
// cannot be opened. With the index in front the file opens and is merely too short, which is the
// case meant here.
INSTANTIATE_TEST_SUITE_P(
    Containers, CutSources,
    ::testing::Values(CutCase{"WebM", "webm",
                              {"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "400k", "-c:a",
                               "libopus", "-shortest"}},
                      CutCase{"Matroska", "mkv", kH264 + kAac},
                      // The index in front: the file still announces its whole length.
                      CutCase{"Mp4", "mp4", kH264 + kAac + Arguments{"-movflags", "+faststart"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo::test
