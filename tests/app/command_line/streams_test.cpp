// The real program on the command line, with the real encoder, on sources
// the tests make: which streams are copied and which converted, the
// source's own subtitles and audio tracks, pictures in high dynamic range,
// the recording's date and place, folders, and a report made to lie. Each
// file's outcome comes from "--progress=json"; ffprobe and a full decode
// check what was written.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

using Arguments = std::vector<std::string>;

// Appends to a copy of the left side, so shared constants such as kHigh can begin or end any
// number of chains. Inputs keep the order in which they are added, and the "-map" numbers in the
// tests below count on that.
Arguments operator+(Arguments a, const Arguments& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Hands back whatever the tool did, unjudged. Each helper below picks what it needs: the exit
// status, the output or the error text.
ChildResult Tool(const std::string& name, const Arguments& arguments) {
  ChildOptions options;
  options.arguments = arguments;
  options.environment = EnvironmentWith({}, {});
  return RunChild(name, options);
}

// Fixed notation with six decimals, so 0.5 becomes "0.500000", a form that both the duration of a
// test source and "-ss" accept.
std::string Seconds(double seconds) { return std::to_string(seconds); }

// A test picture and a tone of the given length.
Arguments Picture(const std::string& size, const std::string& rate, double seconds) {
  return {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate + ":duration=" + Seconds(seconds)};
}
// The frequency lets a source carry two tones that differ, as the film with two audio tracks does.
Arguments Tone(int frequency, double seconds) {
  return {"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(frequency) + ":duration=" + Seconds(seconds)};
}

// The picture of a source that "iphone-hd" is expected to copy as it is. Tests that need an
// encoding run add something that does not fit, or ask for subtitles to be drawn.
const Arguments kHigh = {"-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high", "-pix_fmt", "yuv420p"};

// How a file ended, from its "file_finished" event.
struct Finished {
  // Kept as text, quotes and brackets included, so the expected values compare the order of the
  // names too.
  std::string copied;  // the JSON list as written: ["video"]
  std::string outcome;
  std::string reason;
};

std::optional<Finished> FinishedEvent(const std::string& json, std::size_t index) {
  // The copied list has to stand directly before the outcome and the reason, and whatever follows
  // is ignored. The list may hold lower-case letters, quotes and commas, which covers [] as well
  // as ["video","audio"]. The comma after the index keeps 1 from matching 10.
  const std::regex event("\\{\"event\":\"file_finished\",\"index\":" + std::to_string(index) +
                         ",.*\"copied\":(\\[[a-z\",]*\\]),\"outcome\":\"([a-z_]*)\",\"reason\":\"([a-z_]*)\".*");
  std::istringstream lines(json);
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, match, event)) return Finished{match[1], match[2], match[3]};
  return std::nullopt;
}

// "key=value" lines of ffprobe for the entries asked, one map per stream.
std::vector<std::map<std::string, std::string>> ProbeStreams(const fs::path& path, const std::string& select = "") {
  Arguments arguments = {"-v", "error"};
  // An empty selection leaves the option out, and ffprobe then lists the streams of every kind in
  // file order.
  if (!select.empty()) arguments = arguments + Arguments{"-select_streams", select};
  const ChildResult probe = Tool("ffprobe", arguments + Arguments{"-show_entries",
                                                                  "stream=index,codec_type,codec_name,codec_tag_string,"
                                                                  "profile,pix_fmt,channels,color_transfer,"
                                                                  "color_primaries,color_space:stream_tags=language:"
                                                                  "stream_disposition=default",
                                                                  "-of", "default", path.string()});
  std::vector<std::map<std::string, std::string>> streams;
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);) {
    // The default writer puts "[STREAM]" before each stream, and that line starts a new map. The
    // closing line has no equals sign and drops out by itself.
    if (line == "[STREAM]") streams.emplace_back();
    const auto equals = line.find('=');
    // Anything before the first stream is skipped, as there is no map to hold it yet. Tags and
    // flags arrive under the keys ffprobe prints, "TAG:language" and "DISPOSITION:default". The
    // tests read with at(), so a missing field throws and fails the test instead of passing as
    // empty.
    if (equals != std::string::npos && !streams.empty()) streams.back()[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return streams;
}

// The checksum of every packet of one stream, as it is stored.
std::vector<std::string> PacketSums(const fs::path& path, const std::string& stream) {
  // "-c copy" passes the packets on undecoded, so two equal lists mean that the stream was copied
  // and not encoded again to something similar.
  const ChildResult sums = Tool("ffmpeg", {"-v", "error", "-i", path.string(), "-map", "0:" + stream, "-c", "copy",
                                           "-f", "framemd5", "-"});
  std::vector<std::string> list;
  std::istringstream lines(sums.output);
  // Lines beginning with "#" are the format's header. Of the others just the last column, the
  // checksum, is kept, because timestamps are counted in units that differ between containers even
  // when the packets are the same.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') list.push_back(line.substr(line.rfind(',') + 1));
  return list;
}

// True when every picture and sound decodes without an error.
bool DecodesWhole(const fs::path& path) {
  // "-xerror" stops at the first error and "-v error" keeps the error stream silent otherwise.
  // Both signs are checked, since a decoder may report damage and still let the run end with
  // status 0. The question mark makes the sound optional, and the null output throws the decoded
  // data away.
  const ChildResult decode = Tool("ffmpeg", {"-v", "error", "-xerror", "-i", path.string(), "-map", "0:v", "-map",
                                             "0:a?", "-f", "null", "-"});
  return decode.exitStatus == 0 && decode.errors.empty();
}

// The names of the top-level boxes of an MP4 file, in order.
std::vector<std::string> TopLevelBoxes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> boxes;
  // Each box starts with eight bytes: a size of 32 bits, highest byte first, that includes these
  // eight, then a name of four letters. A size of 32 named "ftyp" therefore means 24 more bytes to
  // skip.
  for (unsigned char header[8]; file.read(reinterpret_cast<char*>(header), 8);) {
    const std::uint64_t size = (std::uint64_t{header[0]} << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
    boxes.emplace_back(reinterpret_cast<char*>(header + 4), 4);
    // Sizes 0 (up to the end of the file) and 1 (a longer size follows) are special values of the
    // format. The walk stops there with the box's name already in the list, as subtracting 8 from
    // so small an unsigned number would wrap around.
    if (size < 8) break;
    file.seekg(static_cast<std::streamoff>(size - 8), std::ios::cur);
  }
  return boxes;
}

// Compares positions in the list: ftyp, moov, mdat is true and ftyp, mdat, moov is false. A file
// without a moov box is never counted as having its index in front.
bool IndexInFront(const fs::path& path) {
  const std::vector<std::string> boxes = TopLevelBoxes(path);
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
  return moov != boxes.end() && moov < std::find(boxes.begin(), boxes.end(), "mdat");
}

// The luma of the frame shown at seconds, as bytes.
std::string LumaAt(const fs::path& path, double seconds) {
  // Standing before "-i", the time seeks in the source, so the run need not decode everything from
  // the start. The picture comes back as one byte per pixel, 230,400 bytes for 640x360, and empty
  // if there is no frame at that time.
  return Tool("ffmpeg", {"-v", "error", "-ss", Seconds(seconds), "-i", path.string(), "-frames:v", "1", "-f",
                         "rawvideo", "-pix_fmt", "gray", "-"})
      .output;
}

// The mean difference of two pictures' luma, 0 to 255.
double MeanDifference(const std::string& a, const std::string& b) {
  // Pictures that are missing or differ in size get the largest possible difference, so they can
  // never pass as alike.
  if (a.size() != b.size() || a.empty()) return 255;
  double sum = 0;
  // Goes through unsigned char because char may be signed: a bright pixel of 240 would otherwise
  // count as -16.
  for (std::size_t i = 0; i < a.size(); ++i)
    sum += std::abs(static_cast<int>(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]));
  return sum / static_cast<double>(a.size());
}

// Built anew for each test, with a temporary folder that holds the sources, the outputs and a home
// for the program's settings.
class Streams : public ::testing::Test {
 protected:
  Streams() {
    for (const char* sub : {"src", "out", "home/config/Vantreo"}) fs::create_directories(folder_.path() / sub);
    // More than a fixed wording for the messages: the tests on subtitles and audio tracks count on
    // English being the interface language, which decides what is burnt in and which sound the
    // classic profile keeps.
    std::ofstream(folder_.path() / "home/config/Vantreo/Vantreo.ini") << "[Config]\nLanguage=English\n";
  }

  fs::path Src(const std::string& name) const { return folder_.path() / "src" / name; }
  fs::path Out(const std::string& name) const { return folder_.path() / "out" / name; }

  void Make(const std::string& name, const Arguments& arguments) {
    // A name may contain folders, such as "Holidays/2024/a.mov", and the encoder does not create
    // them.
    fs::create_directories(Src(name).parent_path());
    const ChildResult made = Tool("ffmpeg", Arguments{"-v", "error", "-y"} + arguments + Arguments{Src(name).string()});
    ASSERT_EQ(made.exitStatus, 0) << name << ": " << made.errors;
  }

  // The stream is a temporary and closes with the statement, so the text is complete when the next
  // tool reads it.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Src(name)) << text; }

  // The program converting the sources (paths under src/) into out/; its
  // JSON lines, its exit status and its lines on standard error.
  ChildResult Convert(const Arguments& sources, const std::string& profile, const Arguments& more = {}) {
    ChildOptions options;
    // The extra options go in before the sources. "--overwrite" matters to tests that convert the
    // same source twice, where the second output takes the place of the first.
    options.arguments = Arguments{"--convert", "--progress=json", "--overwrite", "--jobs", "4", "--profile", profile,
                                  "--to", Out("").string()} +
                        more;
    for (const std::string& source : sources) options.arguments.push_back(Src(source).string());
    const fs::path home = folder_.path() / "home";
    options.environment = EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"},
                                          {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                                           "XDG_DATA_HOME=" + (home / "data").string(),
                                           "XDG_STATE_HOME=" + (home / "state").string()});
    const ChildResult result = RunChild(VANTREO_PROGRAM, options);
    // Not fatal, as the function has to return a value. The exit status is left to the tests, some
    // of which expect 1.
    EXPECT_TRUE(result.started && !result.timedOut);
    EXPECT_NE(result.output.find("\"event\":\"batch_ended\""), std::string::npos) << result.errors;
    return result;
  }

  TempFolder folder_;
};

// --- Copy what fits, stream by stream -----------------------------------------

struct CopyCase {
  const char* name;
  const char* file;
  Arguments make;
  const char* profile;
  const char* copied;  // the JSON list
  const char* codec;   // of the output's video
  // The four-letter code the MP4 file gives the video. HEVC can be stored as "hvc1" or "hev1", and
  // Apple's players want the first.
  const char* tag;
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyWhatFits : public Streams, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyWhatFits, StreamByStream) {
  const CopyCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Make(c.file, c.make));
  const ChildResult run = Convert({c.file}, c.profile);
  const std::optional<Finished> finished = FinishedEvent(run.output, 0);
  // Fatal, because the lines below look inside the result.
  ASSERT_TRUE(finished.has_value()) << run.output;
  EXPECT_EQ(finished->outcome, "converted") << run.errors;
  EXPECT_EQ(finished->copied, c.copied);
  const fs::path output = Out(fs::path(c.file).stem().string() + ".mp4");
  const auto streams = ProbeStreams(output);
  // Exactly one picture and one sound, in this order, which lets the checks below use positions 0
  // and 1.
  ASSERT_EQ(streams.size(), 2u) << output;
  EXPECT_EQ(streams[0].at("codec_name"), c.codec);
  EXPECT_EQ(streams[0].at("codec_tag_string"), c.tag);
  EXPECT_EQ(streams[0].at("pix_fmt"), "yuv420p");
  EXPECT_EQ(streams[1].at("codec_name"), "aac");
  EXPECT_EQ(streams[1].at("profile"), "LC");
  EXPECT_EQ(streams[1].at("channels"), "2");
  const std::string copied = c.copied;
  const bool video = copied.find("video") != std::string::npos;
  const bool audio = copied.find("audio") != std::string::npos;
  // Holds the report against the bytes in both directions: packets that are equal though not
  // reported as copied fail just like packets that differ though reported as copied.
  EXPECT_EQ(PacketSums(output, "v:0") == PacketSums(Src(c.file), "v:0"), video) << "the video's packets";
  EXPECT_EQ(PacketSums(output, "a:0") == PacketSums(Src(c.file), "a:0"), audio) << "the audio's packets";
  // The classic profile writes its file as ever, the index at the end.
  if (std::string(c.profile) != "iphone") {
    // Not asked of the classic profile, whose files keep the index at the end.
    EXPECT_TRUE(IndexInFront(output));
  }
  EXPECT_TRUE(DecodesWhole(output));
  // The file line says it too.
  if (video && !audio) {
    // This is the English wording, which the settings written by the fixture bring about.
    EXPECT_NE(run.errors.find("(Copied, audio converted)"), std::string::npos) << run.errors;
  }
  if (!video && audio) {
    EXPECT_NE(run.errors.find("(Converted, audio copied)"), std::string::npos) << run.errors;
  }
}

// Each source has one thing wrong for its profile: six channels of AC-3, a 4:4:4 picture, or
// interlaced fields. The stream beside it fits and has to be copied. For the interlaced one, pairs
// of frames at 50 a second are woven into 25, then marked and coded as fields. In the last case
// both streams are ordinary H.264 and AAC, yet the classic profile encodes them anyway.
INSTANTIATE_TEST_SUITE_P(
    Sources, CopyWhatFits,
    ::testing::Values(
        CopyCase{"HighVideoCopiedSurroundConverted", "surround.mkv",
                 Picture("1280x720", "30", 2) + Tone(440, 2) + kHigh + Arguments{"-c:a", "ac3", "-ac", "6"},
                 "iphone-hd", "[\"video\"]", "h264", "avc1"},
        CopyCase{"FullChromaEncodedStereoCopied", "chroma.mkv",
                 Picture("640x360", "30", 2) + Tone(440, 2) +
                     Arguments{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-c:a", "aac", "-ac",
                               "2"},
                 "iphone-hd", "[\"audio\"]", "h264", "avc1"},
        CopyCase{"InterlacedEncodedStereoCopied", "fields.mkv",
                 Picture("720x576", "50", 2) + Tone(440, 2) +
                     Arguments{"-vf", "tinterlace=interleave_top,setfield=tff", "-flags", "+ildct+ilme"} + kHigh +
                     Arguments{"-c:a", "aac", "-ac", "2"},
                 "iphone-hevc-4k", "[\"audio\"]", "hevc", "hvc1"},
        CopyCase{"ClassicCopiesNothing", "classic.mp4",
                 Picture("320x240", "25", 2) + Tone(440, 2) + kHigh + Arguments{"-c:a", "aac", "-ac", "2"}, "iphone",
                 "[]", "h264", "avc1"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The source's own subtitles and audio tracks ------------------------------

// A film with two text subtitle tracks (English at 0-1 s, French forced at
// 2-3 s) and two audio tracks (English, then French marked default).
class OwnTracks : public Streams {
 protected:
  // In SetUp and not in the constructor, because a fatal failure is possible here and then keeps
  // the test's body from running.
  void SetUp() override {
    Write("en.srt", "1\n00:00:00,000 --> 00:00:01,000\nWWWWWWWW ENGLISH\n\n");
    Write("fr.srt", "1\n00:00:02,000 --> 00:00:03,000\nWWWWWWWW FRANCAIS\n\n");
    // The inputs count from 0: picture, 440 Hz tone, 880 Hz tone, English text, French text. Each
    // one is mapped by hand, since the encoder would otherwise pick a single stream of each kind.
    // The default flag sits on the second audio track on purpose: file order and flag disagree, so
    // a test can tell which of them the program follows.
    ASSERT_NO_FATAL_FAILURE(
        Make("film.mkv", Picture("640x360", "25", 4) + Tone(440, 4) + Tone(880, 4) +
                             Arguments{"-i", Src("en.srt").string(), "-i", Src("fr.srt").string(), "-map", "0", "-map",
                                       "1", "-map", "2", "-map", "3", "-map", "4"} +
                             kHigh +
                             Arguments{"-c:a", "ac3", "-c:s", "srt", "-metadata:s:a:0", "language=eng",
                                       "-metadata:s:a:1", "language=fre", "-disposition:a:0", "0",
                                       "-disposition:a:1", "default", "-metadata:s:s:0", "language=eng",
                                       "-metadata:s:s:1", "language=fre", "-disposition:s:0", "0",
                                       "-disposition:s:1", "forced"}));
  }
};

TEST_F(OwnTracks, TheHdProfilesKeepEveryAudioTrackDefaultFirstAndTheTextTracks) {
  // Both profiles write to the same film.mp4, so each round has to finish its checks before the
  // next one replaces the file.
  for (const char* profile : {"iphone-hd", "iphone-hevc-4k"}) {
    SCOPED_TRACE(profile);
    const ChildResult run = Convert({"film.mkv"}, profile);
    ASSERT_EQ(FinishedEvent(run.output, 0)->outcome, "converted") << run.errors;
    const auto audio = ProbeStreams(Out("film.mp4"), "a");
    ASSERT_EQ(audio.size(), 2u);
    // French comes first though it is the second track of the source: the track marked default
    // moves to the front and the others follow.
    EXPECT_EQ(audio[0].at("TAG:language"), "fre");
    EXPECT_EQ(audio[0].at("DISPOSITION:default"), "1");
    EXPECT_EQ(audio[1].at("TAG:language"), "eng");
    EXPECT_EQ(audio[1].at("DISPOSITION:default"), "0");
    const auto subtitles = ProbeStreams(Out("film.mp4"), "s");
    ASSERT_EQ(subtitles.size(), 2u);
    // The text form that MP4 files carry; the SRT tracks have to be converted to it. Their order
    // stays that of the source.
    EXPECT_EQ(subtitles[0].at("codec_name"), "mov_text");
    EXPECT_EQ(subtitles[0].at("TAG:language"), "eng");
    EXPECT_EQ(subtitles[1].at("TAG:language"), "fre");
    EXPECT_TRUE(DecodesWhole(Out("film.mp4")));
  }
}

TEST_F(OwnTracks, TheClassicProfileKeepsTheTrackInTheInterfaceLanguageAlone) {
  const ChildResult run = Convert({"film.mkv"}, "iphone");
  ASSERT_EQ(FinishedEvent(run.output, 0)->outcome, "converted") << run.errors;
  const auto streams = ProbeStreams(Out("film.mp4"));
  ASSERT_EQ(streams.size(), 2u) << "one picture, one sound, no subtitles";
  EXPECT_EQ(streams[1].at("codec_type"), "audio");
  // English wins although French carries the default flag, so here the interface language counts
  // for more than the flag.
  EXPECT_EQ(streams[1].at("TAG:language"), "eng");
}

// The English track is drawn where it is shown (0-1 s) and nowhere else; the
// French one is kept as a track.
TEST_F(OwnTracks, TheTrackInTheInterfaceLanguageIsBurntIn) {
  // A run without burning in gives the picture to compare with. It is renamed because the second
  // run writes to the same name.
  const ChildResult plain = Convert({"film.mkv"}, "iphone-hd");
  ASSERT_EQ(FinishedEvent(plain.output, 0)->outcome, "converted");
  fs::rename(Out("film.mp4"), Out("plain.mp4"));
  const ChildResult burnt = Convert({"film.mkv"}, "iphone-hd", {"--subtitles"});
  ASSERT_EQ(FinishedEvent(burnt.output, 0)->outcome, "converted") << burnt.errors;
  EXPECT_EQ(FinishedEvent(burnt.output, 0)->copied, "[]") << "the picture changes, AC-3 is converted";
  // The three moments tell the tracks apart: 0.5 s lies within the English line, 1.6 s between the
  // two, and 2.5 s within the French one. A difference below 0.5 leaves room for what encoding
  // changes, while large letters lift the mean above 1.
  EXPECT_GT(MeanDifference(LumaAt(Out("film.mp4"), 0.5), LumaAt(Out("plain.mp4"), 0.5)), 1.0) << "shown at 0.5 s";
  EXPECT_LT(MeanDifference(LumaAt(Out("film.mp4"), 1.6), LumaAt(Out("plain.mp4"), 1.6)), 0.5) << "gone at 1.6 s";
  EXPECT_LT(MeanDifference(LumaAt(Out("film.mp4"), 2.5), LumaAt(Out("plain.mp4"), 2.5)), 0.5)
      << "the French track is not drawn";
  const auto subtitles = ProbeStreams(Out("film.mp4"), "s");
  // Just the French track is left: a track that has been drawn is not offered a second time as one
  // to switch on.
  ASSERT_EQ(subtitles.size(), 1u);
  EXPECT_EQ(subtitles[0].at("TAG:language"), "fre");
}

// A subtitle file beside the source wins over its own tracks.
TEST_F(OwnTracks, ASubtitleFileBesideTheSourceWins) {
  const ChildResult plain = Convert({"film.mkv"}, "iphone");
  fs::rename(Out("film.mp4"), Out("plain.mp4"));
  // Has the film's name with another extension, and is written after the plain run. Its line
  // stands at 3 to 4 s, where neither of the film's own tracks shows anything.
  Write("film.srt", "1\n00:00:03,000 --> 00:00:04,000\nWWWWWWWW BESIDE\n\n");
  const ChildResult burnt = Convert({"film.mkv"}, "iphone", {"--subtitles"});
  ASSERT_EQ(FinishedEvent(burnt.output, 0)->outcome, "converted") << burnt.errors;
  // Unchanged at 0.5 s means that the film's English track was not drawn along with the file's
  // line.
  EXPECT_LT(MeanDifference(LumaAt(Out("film.mp4"), 0.5), LumaAt(Out("plain.mp4"), 0.5)), 0.5);
  EXPECT_GT(MeanDifference(LumaAt(Out("film.mp4"), 3.5), LumaAt(Out("plain.mp4"), 3.5)), 1.0);
}

// A DVD subtitle track as a VobSub pair (the ".idx" index and the ".sub"
// MPEG program stream): one white box of 200x60 at (40, 40) on a 640x360
// canvas, shown from 0 s for 88 x 1024 / 90000 s (about one second).
void WriteVobSub(const fs::path& index) {
  // The stop time counts in units of 1024 ticks of a 90 kHz clock: 88 x 1024 / 90000 is 1.001
  // seconds.
  constexpr int kWidth = 200, kHeight = 60, kX = 40, kY = 40, kStop = 88;
  std::string pixels;
  // Each line of each field: the code that fills the rest of the line with colour 1.
  for (int line = 0; line < kHeight; ++line) pixels += std::string("\x00\x01", 2);
  // Offsets from the start of the unit, whose first four bytes hold its size and the place of the
  // commands. Sixty lines of two bytes make 120 bytes of pixels, 30 lines to each field: the top
  // field starts at 4, the bottom field at 64 and the commands at 124.
  const int top = 4, bottom = 4 + (kHeight + 1) / 2 * 2, control = 4 + static_cast<int>(pixels.size());
  // The last column and row are part of the box, so they are 239 and 99. Each pair of edges is
  // packed as two numbers of 12 bits into three bytes: 40 and 239 become 02 80 EF.
  const int x2 = kX + kWidth - 1, y2 = kY + kHeight - 1;
  // Keeps the low byte of each value, so a 16-bit number is written as "n >> 8, n" without masking
  // it at every place.
  auto bytes = [](std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) text += static_cast<char>(value & 0xFF);
    return text;
  };
  // Palette entry 1 for colour 1, opaque; the rest transparent.
  const std::string commands = bytes({0x03, 0x00, 0x10, 0x04, 0x00, 0xF0, 0x05, kX >> 4, ((kX & 15) << 4) | (x2 >> 8),
                                      x2, kY >> 4, ((kY & 15) << 4) | (y2 >> 8), y2, 0x06, top >> 8, top, bottom >> 8,
                                      bottom, 0x01, 0xFF});
  // The first sequence has four bytes of time and link and 20 of commands, so the second starts at
  // 124 + 4 + 20 = 148. Anything added to the commands moves it, which is why it is computed.
  const int stop = control + 4 + static_cast<int>(commands.size());
  // Two command sequences: the first shows the box at time 0 and links to the second, which hides
  // it at the stop time. The second links to itself, the sign that no further one follows.
  const std::string body = pixels + bytes({0, 0, stop >> 8, stop}) + commands +
                           bytes({kStop >> 8, kStop, stop >> 8, stop, 0x02, 0xFF});
  // The size counts its own two bytes and the two after it: 4 + 150 = 154.
  const int size = 4 + static_cast<int>(body.size());
  const std::string unit = bytes({size >> 8, size, control >> 8, control}) + body;
  // A private stream 1 packet with a presentation time of 0, substream 0x20.
  const std::string payload = bytes({0x81, 0x80, 0x05, 0x21, 0x00, 0x01, 0x00, 0x01, 0x20}) + unit;
  // Counts what follows the length field in the packet: nine bytes of header and substream number
  // and the unit's 154, 163 in all.
  const int length = static_cast<int>(payload.size());
  const std::string pack = bytes({0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8});
  // The reader finds the second file by its name, so the pair has to share everything but the
  // extension.
  std::ofstream(fs::path(index).replace_extension(".sub"), std::ios::binary)
      << pack << bytes({0x00, 0x00, 0x01, 0xBD, length >> 8, length}) << payload;
  // The file position 0 points at the start of the pack written above. The second colour of the
  // palette, ffffff, is entry 1, the one the box is drawn in, so it comes out white.
  std::ofstream(index) << "# VobSub index file, v7 (do not modify this line!)\nsize: 640x360\npalette: 000000, "
                          "ffffff, 808080, 000000, 000000, 000000, 000000, 000000, 000000, 000000, 000000, 000000, "
                          "000000, 000000, 000000, 000000\n\nid: en, index: 0\n"
                          "timestamp: 00:00:00:000, filepos: 000000000\n";
}

// A picture track is drawn over the picture where it is shown, and is never
// kept as a track.
TEST_F(Streams, APictureSubtitleTrackIsOverlaid) {
  WriteVobSub(Src("dvd.idx"));
  // The subtitle stream is copied, since encoding it would put the encoder's own version in place
  // of the handmade one.
  ASSERT_NO_FATAL_FAILURE(Make("dvd.mkv", Picture("640x360", "25", 4) + Tone(440, 4) +
                                              Arguments{"-i", Src("dvd.idx").string(), "-map", "0", "-map", "1",
                                                        "-map", "2"} +
                                              kHigh + Arguments{"-c:a", "aac", "-ac", "2", "-c:s", "copy"}));
  // Without an output the encoder just prints what it finds and ends with an error status, so the
  // text alone is checked. It makes sure that the handmade pair was read as a picture track;
  // otherwise the check that no track is kept could pass with nothing there to keep.
  ASSERT_NE(Tool("ffmpeg", {"-i", Src("dvd.mkv").string()}).errors.find("Subtitle: dvd_subtitle"), std::string::npos);
  const ChildResult plain = Convert({"dvd.mkv"}, "iphone-hd");
  // Everything fits when nothing is drawn. The list in the second run can then lose its video for
  // one reason, the overlay.
  ASSERT_EQ(FinishedEvent(plain.output, 0)->copied, "[\"video\",\"audio\"]") << plain.errors;
  EXPECT_TRUE(ProbeStreams(Out("dvd.mp4"), "s").empty()) << "a picture track is not kept";
  // The box fills 200 x 60 = 12,000 of 230,400 pixels. To lift the mean over the whole frame above
  // 2.0, the pixels inside it need to change by about 38 levels on average.
  const ChildResult burnt = Convert({"dvd.mkv"}, "iphone-hd", {"--subtitles"});
  ASSERT_EQ(FinishedEvent(burnt.output, 0)->outcome, "converted") << burnt.errors;
  EXPECT_EQ(FinishedEvent(burnt.output, 0)->copied, "[\"audio\"]");
  // Against the source's own pictures: the box covers 5 % of the frame.
  EXPECT_GT(MeanDifference(LumaAt(Out("dvd.mp4"), 0.5), LumaAt(Src("dvd.mkv"), 0.5)), 2.0) << "the box at 0.5 s";
  // The box ends after about one second. The limit of 1.0 allows for the loss of encoding the
  // picture again.
  EXPECT_LT(MeanDifference(LumaAt(Out("dvd.mp4"), 2.5), LumaAt(Src("dvd.mkv"), 2.5)), 1.0) << "gone at 2.5 s";
  // Drawing the track does not keep it as a stream either.
  EXPECT_TRUE(ProbeStreams(Out("dvd.mp4"), "s").empty());
  EXPECT_TRUE(DecodesWhole(Out("dvd.mp4")));
}

// --- High dynamic range ----------------------------------------------------------

struct HdrCase {
  const char* name;
  // Goes as it is into the filter, into the encoder's colour tag and into the expected value, so
  // it has to be a name that all three know.
  const char* transfer;
};

void PrintTo(const HdrCase& c, std::ostream* out) { *out << c.name; }

class HighDynamicRange : public Streams, public ::testing::WithParamInterface<HdrCase> {
 protected:
  // A clip in HEVC Main 10 in the transfer, tagged as a phone tags it.
  void MakeHdr(const std::string& name) {
    const std::string transfer = GetParam().transfer;
    // The filter changes the pixels and the "-color" options write the matching tags; one without
    // the other would make a clip whose tags do not fit its picture. The input's own properties
    // are spelled out because a conversion between transfers needs a known starting point. Ten
    // bits and 4:2:0 come last, which gives the Main 10 profile.
    ASSERT_NO_FATAL_FAILURE(
        Make(name, Picture("1280x720", "30", 1) + Tone(440, 1) +
                       Arguments{"-vf",
                                 "format=gbrp,zscale=tin=bt709:pin=bt709:min=gbr:t=" + transfer +
                                     ":p=bt2020:m=bt2020nc:r=tv:npl=100,format=yuv420p10le",
                                 "-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error",
                                 "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc",
                                 "-color_range", "tv", "-tag:v", "hvc1", "-c:a", "aac", "-ac", "2", "-shortest"}));
  }
};

// Takes one clip through three cases: encoded to H.264, copied as HEVC, and encoded to HEVC. The
// first two write the same hdr.mp4, so the checks on each have to stand before the next
// conversion.
TEST_P(HighDynamicRange, IsToneMappedForH264AndKeptInHevc) {
  ASSERT_NO_FATAL_FAILURE(MakeHdr("hdr.mp4"));
  const ChildResult hd = Convert({"hdr.mp4"}, "iphone-hd");
  ASSERT_EQ(FinishedEvent(hd.output, 0)->outcome, "converted") << hd.errors;
  auto video = ProbeStreams(Out("hdr.mp4"), "v:0");
  ASSERT_EQ(video.size(), 1u);
  EXPECT_EQ(video[0].at("codec_name"), "h264");
  EXPECT_EQ(video[0].at("pix_fmt"), "yuv420p");
  // Transfer, primaries and matrix all have to change together. A leftover BT.2020 or HDR tag
  // would make a player show the converted picture in wrong colours.
  EXPECT_EQ(video[0].at("color_transfer"), "bt709");
  EXPECT_EQ(video[0].at("color_primaries"), "bt709");
  EXPECT_EQ(video[0].at("color_space"), "bt709");
  EXPECT_TRUE(DecodesWhole(Out("hdr.mp4")));

  // The phone's own clip fits the HEVC profile: copied.
  const ChildResult hevc = Convert({"hdr.mp4"}, "iphone-hevc-4k");
  ASSERT_EQ(FinishedEvent(hevc.output, 0)->outcome, "converted") << hevc.errors;
  EXPECT_EQ(FinishedEvent(hevc.output, 0)->copied, "[\"video\",\"audio\"]");
  // The expected tags alone could also come from a good encoding run; equal packets prove that the
  // clip was not touched.
  EXPECT_EQ(PacketSums(Out("hdr.mp4"), "v:0"), PacketSums(Src("hdr.mp4"), "v:0"));

  // Made to be encoded (a picture too large), it stays HDR.
  ASSERT_NO_FATAL_FAILURE(Make("wide.mkv", Arguments{"-i", Src("hdr.mp4").string(), "-vf", "scale=4096:720",
                                                     "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                                     "log-level=error", "-pix_fmt", "yuv420p10le", "-c:a", "copy"}));
  const ChildResult wide = Convert({"wide.mkv"}, "iphone-hevc-4k");
  ASSERT_EQ(FinishedEvent(wide.output, 0)->outcome, "converted") << wide.errors;
  // Shows that the picture really went through the encoder, so the colour checks below speak of an
  // encoded stream and not of a copied one.
  EXPECT_EQ(FinishedEvent(wide.output, 0)->copied, "[\"audio\"]");
  video = ProbeStreams(Out("wide.mp4"), "v:0");
  ASSERT_EQ(video.size(), 1u);
  // Ten bits have to survive along with the three colour tags, as HDR squeezed into eight bits
  // shows banding.
  EXPECT_EQ(video[0].at("profile"), "Main 10");
  EXPECT_EQ(video[0].at("pix_fmt"), "yuv420p10le");
  EXPECT_EQ(video[0].at("color_transfer"), GetParam().transfer);
  EXPECT_EQ(video[0].at("color_primaries"), "bt2020");
  EXPECT_EQ(video[0].at("color_space"), "bt2020nc");
  EXPECT_TRUE(DecodesWhole(Out("wide.mp4")));
}

// The two HDR transfers in common use, under the names the encoder gives them.
INSTANTIATE_TEST_SUITE_P(Transfers, HighDynamicRange,
                         ::testing::Values(HdrCase{"Pq", "smpte2084"}, HdrCase{"Hlg", "arib-std-b67"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The recording's date and place -----------------------------------------------

TEST_F(Streams, KeepsTheRecordingsDateAndPlaceAndTheModificationTime) {
  // "use_metadata_tags" is needed for the source itself: without it the encoder's MOV writer drops
  // keys it does not know, and the Apple ones would never reach the file under test.
  const Arguments tags = {"-metadata", "creation_time=2024-05-01T10:00:00.000000Z",
                          "-metadata", "com.apple.quicktime.creationdate=2024-05-01T12:00:00+0200",
                          "-metadata", "com.apple.quicktime.location.ISO6709=+48.8566+002.3522+035.000/",
                          "-metadata", "com.apple.quicktime.make=Apple",
                          "-metadata", "com.apple.quicktime.model=iPhone 15",
                          "-movflags", "use_metadata_tags"};
  ASSERT_NO_FATAL_FAILURE(Make("phone.mov", Picture("640x360", "30", 1) + Tone(440, 1) + kHigh +
                                                Arguments{"-c:a", "aac", "-ac", "2"} + tags));
  // 400 days back, so the time of a freshly written output cannot match it by chance. It is set
  // after Make, as writing the file would change it again.
  const fs::file_time_type filmed = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(Src("phone.mov"), filmed);
  for (const char* profile : {"iphone", "iphone-hd"}) {
    SCOPED_TRACE(profile);
    const ChildResult run = Convert({"phone.mov"}, profile);
    ASSERT_EQ(FinishedEvent(run.output, 0)->outcome, "converted") << run.errors;
    const ChildResult format = Tool("ffprobe", {"-v", "error", "-show_format", Out("phone.mp4").string()});
    // Each line is looked up with its line feed, so the value has to end there: "iPhone 15" would
    // not be found in a longer model name.
    for (const char* line : {"TAG:creation_time=2024-05-01T10:00:00.000000Z",
                             "TAG:com.apple.quicktime.creationdate=2024-05-01T12:00:00+0200",
                             "TAG:com.apple.quicktime.location.ISO6709=+48.8566+002.3522+035.000/",
                             "TAG:com.apple.quicktime.make=Apple", "TAG:com.apple.quicktime.model=iPhone 15"})
      EXPECT_NE(format.output.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << format.output;
    // Compared without a tolerance, so the output has to receive exactly the source's time, and
    // after the last write to it.
    EXPECT_EQ(fs::last_write_time(Out("phone.mp4")), filmed);
  }
}

// --- Folders ---------------------------------------------------------------------------

TEST_F(Streams, AFolderStandsForTheVideosUnderItInTheirTree) {
  // The same recipe serves for both files, as this test is about finding them and not about their
  // streams.
  const Arguments clip = Picture("320x240", "25", 1) + Tone(440, 1) + kHigh + Arguments{"-c:a", "aac"};
  ASSERT_NO_FATAL_FAILURE(Make("Holidays/2024/a.mov", clip));
  // The extension in capitals checks that a video is recognised however its name is written.
  ASSERT_NO_FATAL_FAILURE(Make("Holidays/b.MKV", clip));
  // This file and the playlist below are the two that the message further down counts as left out.
  Write("Holidays/notes.txt", "no film\n");
  Write("Holidays/2024/list.m3u", "a.mov\n");
  // Points back to the folder that contains it. A search that followed the link would meet the
  // same videos again and again.
  fs::create_directory_symlink(Src("Holidays"), Src("Holidays/2024/loop"));
  // Holds another folder but no file, so it is empty of videos even when searched to the bottom.
  fs::create_directories(Src("Empty/Deeper"));
  const ChildResult run = Convert({"Holidays", "Empty"}, "iphone");
  // One empty folder is enough for status 1, although both videos are converted.
  EXPECT_EQ(run.exitStatus, 1) << "a folder without a video fails as a file would";
  EXPECT_EQ(FinishedEvent(run.output, 0)->outcome, "converted") << run.output;
  EXPECT_EQ(FinishedEvent(run.output, 1)->outcome, "converted") << run.output;
  // Indexes 0 and 1 are the two videos, so a third event would mean that one of them was found
  // twice.
  EXPECT_FALSE(FinishedEvent(run.output, 2).has_value()) << "the link leads nowhere new";
  // The output keeps the path from the given folder's own name downwards, so "Holidays/2024"
  // appears again below out/.
  EXPECT_TRUE(DecodesWhole(Out("Holidays/2024/a.mp4")));
  EXPECT_TRUE(DecodesWhole(Out("Holidays/b.mp4")));
  // In name order: the folder "2024" before "b.MKV".
  EXPECT_LT(run.output.find("2024/a.mov"), run.output.find("b.MKV"));
  EXPECT_NE(run.errors.find("Files left out because they are no videos: 2\n"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(Src("Empty").string() + ":\nThis folder holds no video file.\n"), std::string::npos)
      << run.errors;
}

// --- A report made to lie -------------------------------------------------------------

// A language tag with a line feed and a stream line behind it: the report
// would show a stream that fits and a second duration. The file is refused.
TEST_F(Streams, ALanguageThatMakesStreamLinesIsRefusedAsUnreadable) {
  // The report prints the language in brackets after the stream's number. The value closes that
  // bracket itself, adds its own lines and ends with an open one, which the report's own bracket
  // then closes, so every line looks well formed.
  const std::string lie =
      "eng)\n  Stream #0:1: Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s\n"
      "  Duration: 01:00:00.00, start: 0.000000, bitrate: 1 kb/s\n  Stream #0:2(eng";
  // The real sound is AC-3, while the made-up line claims AAC in stereo, which this profile would
  // copy.
  ASSERT_NO_FATAL_FAILURE(Make("lie.mkv", Picture("640x360", "30", 1) + Tone(440, 1) + kHigh +
                                              Arguments{"-c:a", "ac3", "-metadata:s:a:0", "language=" + lie}));
  const ChildResult info = Tool("ffmpeg", {"-i", Src("lie.mkv").string()});
  // Checks the premise first: if the encoder did not print the line feeds as they are, no false
  // stream line would appear and the refusal below would prove nothing.
  ASSERT_NE(info.errors.find("\n  Stream #0:1: Audio: aac (LC)"), std::string::npos)
      << "the encoder prints the language as it is:\n" << info.errors;
  const ChildResult run = Convert({"lie.mkv"}, "iphone-hd");
  const std::optional<Finished> finished = FinishedEvent(run.output, 0);
  ASSERT_TRUE(finished.has_value()) << run.output;
  EXPECT_EQ(finished->outcome, "failed");
  // The reason is checked as well as the outcome, since a file that failed later, while being
  // encoded, would also end as "failed".
  EXPECT_EQ(finished->reason, "unreadable_source");
  EXPECT_FALSE(fs::exists(Out("lie.mp4")));
  EXPECT_EQ(run.exitStatus, 1);
}

}  // namespace
}  // namespace vantreo::test
