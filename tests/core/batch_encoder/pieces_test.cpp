// A video cut into pieces encoded side by side, through the core's batch, the
// real process runner and the real encoder, on short clips with a key frame
// every second that the encoder makes here. Each clip is converted twice, in
// one piece and in pieces, and the two outputs are compared: the pieces'
// joins must not show.

#include <gtest/gtest.h>

#include <iostream>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/files/file_text.h"
#include "core/media/keyframes.h"
#include "platform/files/posix_file_identities.h"
#include "platform/files/posix_temporary_outputs.h"
#include "platform/processes/qt_alarms.h"
#include "platform/processes/qt_runner.h"
#include "support/batch_names.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

// The encoders the batches may run at once, and the cores they share.
constexpr std::size_t kEncoders = 4;
// The tolerances the joins are held to: one audio frame of AAC at 48 kHz, and
// the SSIM of the whole file against its source.
constexpr double kAudioFrame = 1024.0 / 48000;
constexpr double kSsimTolerance = 0.002;

// Writes down the batch's events as short lines ("encoding I", "ended I
// OUTCOME", "finished ...") and the programs of the commands it starts.
class Recorder : public BatchListener {
 public:
  std::vector<std::string> events;
  std::vector<CommandLine> commands;
  std::vector<double> times;  // the progress of the file, in order
  std::optional<std::vector<Job>> finishedJobs;
  std::function<void(const CommandLine&)> onCommand;

  void EncodingStarted(const std::vector<Job>&, std::size_t index) override {
    events.push_back("encoding " + std::to_string(index));
  }
  void EncodingProgress(const std::vector<Job>&, std::size_t, const std::vector<double>& more) override {
    times.insert(times.end(), more.begin(), more.end());
  }
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override {
    events.push_back("ended " + std::to_string(index) + " " + OutcomeName(jobs[index].outcome));
  }
  void BatchStopped(StopReason reason, const std::string&) override { events.push_back("stopped " + ReasonName(reason)); }
  void BatchFinished(const std::vector<Job>& jobs) override {
    finishedJobs = jobs;
    events.push_back("finished");
  }
  void CommandRefused(const CommandError& error) override { events.push_back("refused " + error.description); }
  void CommandStarted(std::size_t, bool information, const CommandLine& command) override {
    if (information) return;
    commands.push_back(command);
    if (onCommand) onCommand(command);
  }
  bool Ended() const {
    return !events.empty() && (events.back() == "finished" || events.back().rfind("stopped", 0) == 0);
  }
  // The encoding commands of each kind: the listing of key frames, the
  // pieces, the other streams, the join, the whole file.
  std::size_t Count(const std::function<bool(const CommandLine&)>& kind) const {
    return static_cast<std::size_t>(std::count_if(commands.begin(), commands.end(), kind));
  }
};

bool Has(const CommandLine& command, const std::string& argument) {
  return std::find(command.arguments.begin(), command.arguments.end(), argument) != command.arguments.end();
}
bool IsListing(const CommandLine& c) { return c.program == kProbeProgram; }
bool IsJoin(const CommandLine& c) { return Has(c, "concat"); }
bool IsRest(const CommandLine& c) { return Has(c, "-copyts") && !IsJoin(c); }
bool IsPiece(const CommandLine& c) { return c.program == kEncoderProgram && Has(c, "-map_chapters") && !IsRest(c) && !IsJoin(c); }

QStringList Qt(const std::vector<std::string>& list) {
  QStringList arguments;
  for (const std::string& item : list) arguments << QString::fromStdString(item);
  return arguments;
}

// The encoder run on arguments, which must succeed.
bool Encoder(const std::vector<std::string>& arguments) {
  const ToolResult result = RunTool("ffmpeg", Qt(arguments));
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  return result.exitCode == 0;
}

// ffprobe's CSV lines for the entries of the stream.
std::vector<std::vector<std::string>> ProbeLines(const std::string& path, const std::string& streams,
                                                 const std::string& entries) {
  const ToolResult result = RunTool("ffprobe", Qt({"-v", "error", "-select_streams", streams, "-show_entries", entries,
                                                   "-of", "csv=p=0", path}));
  std::vector<std::vector<std::string>> lines;
  std::istringstream text(result.output);
  for (std::string line; std::getline(text, line);) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    lines.push_back(fields);
  }
  return lines;
}

// The presentation times of a stream's packets, in order of time.
std::vector<double> PacketTimes(const std::string& path, const std::string& stream) {
  std::vector<double> times;
  for (const auto& fields : ProbeLines(path, stream, "packet=pts_time"))
    if (!fields.empty()) times.push_back(std::atof(fields[0].c_str()));
  std::sort(times.begin(), times.end());
  return times;
}

// One field of the first stream the specifier names ("" when none).
std::string StreamField(const std::string& path, const std::string& stream, const std::string& field) {
  const auto lines = ProbeLines(path, stream, "stream=" + field);
  return lines.empty() || lines[0].empty() ? "" : lines[0][0];
}

// The SSIM ("All") of each picture of output against the source scaled to
// the output's size as the encoder scales it, and of the whole file.
struct Ssim {
  std::vector<double> frames;
  double all = 0;
};

Ssim SsimAgainst(const std::string& output, const std::string& source, const std::string& folder) {
  const std::string width = StreamField(output, "v:0", "width"), height = StreamField(output, "v:0", "height");
  const std::string stats = folder + "/ssim.txt";
  const ToolResult result =
      RunTool("ffmpeg", Qt({"-v", "info", "-i", output, "-i", source, "-lavfi",
                            "[1:v]scale=" + width + ":" + height + "[reference];[0:v][reference]ssim=stats_file=" + stats,
                            "-f", "null", "-"}));
  Ssim ssim;
  std::ifstream lines(stats);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("All:");
    if (at != std::string::npos) ssim.frames.push_back(std::atof(line.c_str() + at + 4));
  }
  const std::size_t all = result.errors.rfind("All:");
  if (all != std::string::npos) ssim.all = std::atof(result.errors.c_str() + all + 4);
  return ssim;
}

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> TopBoxes(const std::string& path) {
  const std::string bytes = ReadFileText(path);
  std::vector<std::string> boxes;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    std::uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
    boxes.push_back(bytes.substr(at + 4, 4));
    if (size == 1 && at + 16 <= bytes.size()) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

bool MoovBeforeMdat(const std::string& path) {
  const std::vector<std::string> boxes = TopBoxes(path);
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov"), mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  return moov != boxes.end() && mdat != boxes.end() && moov < mdat;
}

// Files and folders left in the destination beside the outputs.
std::vector<std::string> Leftovers(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() != ".mp4") names.push_back(entry.path().filename().string());
  return names;
}

// A source the encoder makes: a moving test picture (and its sound) with a
// key frame at every whole second.
struct Clip {
  const char* name;
  const char* file;
  std::vector<std::string> arguments;  // the encoder's, but the output
};

std::vector<std::string> Picture(const std::string& size, int rate, double seconds) {
  return {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + std::to_string(rate) + ":duration=" +
                                   std::to_string(seconds)};
}
std::vector<std::string> Tone(int channels, double seconds, double offset = 0) {
  std::vector<std::string> tone;
  if (offset != 0) tone = {"-itsoffset", std::to_string(offset)};
  const std::string layout = channels == 6 ? "5.1" : channels == 2 ? "stereo" : "mono";
  tone.insert(tone.end(), {"-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds) +
                               ",aformat=channel_layouts=" + layout});
  return tone;
}
std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
const std::vector<std::string> kKeySeconds = {"-force_key_frames", "expr:gte(t,n_forced)"};

class PiecesWithTheEncoder : public ::testing::Test {
 protected:
  PiecesWithTheEncoder() {
    EnsureCoreApplication();
    std::filesystem::create_directories(folder.path() / "src");
    std::filesystem::create_directories(folder.path() / "programs");
  }

  std::string Make(const Clip& clip) {
    const std::string path = (folder.path() / "src" / clip.file).string();
    std::vector<std::string> arguments = {"-v", "error", "-y"};
    arguments.insert(arguments.end(), clip.arguments.begin(), clip.arguments.end());
    arguments.push_back(path);
    made = Encoder(arguments);
    return path;
  }

  // The source converted into out/NAME/ with the profile, in pieces or in
  // one; the recorder of that batch.
  Recorder& Convert(const std::string& source, const std::string& name, const OutputProfile& profile,
                    VideoPieces pieces, const std::function<void(BatchRequest&)>& adjust = {}) {
    std::filesystem::create_directories(folder.path() / "out" / name);
    recorders.emplace_back(std::make_unique<Recorder>());
    Recorder& recorder = *recorders.back();
    batches.emplace_back(std::make_unique<Batch>(BatchPorts{runners, alarms, identities, outputs}, recorder));
    BatchRequest request;
    request.sources = SourcesAt({source});
    request.destination = (folder.path() / "out" / name).string() + "/";
    request.existingOutputs = ExistingOutputs::Replace;
    request.language = "English";
    request.profile = profile;
    request.encodersAtOnce = kEncoders;
    request.cores = kEncoders;
    request.pieces = pieces;
    if (adjust) adjust(request);
    batches.back()->StartBatch(request);
    EXPECT_TRUE(WaitFor([&] { return recorder.Ended(); }));
    return recorder;
  }

  std::string Output(const std::string& name, const std::string& source) const {
    return (folder.path() / "out" / name / std::filesystem::path(source).stem()).string() + ".mp4";
  }

  TempFolder folder;
  bool made = false;
  QtRunnerFactory runners{(folder.path() / "programs").string()};
  QtAlarmFactory alarms;
  PosixFileIdentities identities;
  PosixTemporaryOutputs outputs;
  std::vector<std::unique_ptr<Recorder>> recorders;
  std::vector<std::unique_ptr<Batch>> batches;
};

// What a profile makes of a clip, in one piece and in pieces.
struct ProfileCase {
  const char* name;
  const char* profile;
  Clip clip;
};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class PiecesPerProfile : public PiecesWithTheEncoder, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(PiecesPerProfile, TheJoinedFileIsTheOnePieceFileAgain) {
  const ProfileCase& c = GetParam();
  const std::string source = Make(c.clip);
  ASSERT_TRUE(made);
  const OutputProfile& profile = *FindOutputProfile(c.profile);
  Recorder& whole = Convert(source, "whole", profile, VideoPieces::Never);
  Recorder& cut = Convert(source, "pieces", profile, VideoPieces::Always);
  ASSERT_EQ(whole.events, (std::vector<std::string>{"encoding 0", "ended 0 Converted", "finished"}));
  ASSERT_EQ(cut.events, whole.events);
  const std::string one = Output("whole", source), joined = Output("pieces", source);
  if (std::getenv("PIECES_DEBUG")) {
    for (const CommandLine& command : cut.commands) std::cerr << CommandText(command) << "\n";
    std::filesystem::copy(one, std::string(std::getenv("PIECES_DEBUG")) + "/" + c.name + "_one.mp4", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(joined, std::string(std::getenv("PIECES_DEBUG")) + "/" + c.name + "_joined.mp4", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(source, std::string(std::getenv("PIECES_DEBUG")) + "/" + c.name + "_src", std::filesystem::copy_options::overwrite_existing);
  }

  // The file was cut: a listing, a piece for each encoder, the sound, the join.
  EXPECT_EQ(whole.commands.size(), 1u);
  EXPECT_EQ(cut.Count(IsListing), 1u);
  EXPECT_EQ(cut.Count(IsPiece), kEncoders);
  EXPECT_EQ(cut.Count(IsRest), 1u);
  EXPECT_EQ(cut.Count(IsJoin), 1u);

  // The same pictures at the same times: none repeated, none dropped at a join.
  const std::vector<double> oneTimes = PacketTimes(one, "v:0"), joinedTimes = PacketTimes(joined, "v:0");
  ASSERT_FALSE(oneTimes.empty());
  EXPECT_EQ(joinedTimes, oneTimes);
  // The sound starts where it starts in the one-piece file, the source's own
  // offset from the picture kept.
  const std::vector<double> oneSound = PacketTimes(one, "a:0"), joinedSound = PacketTimes(joined, "a:0");
  ASSERT_FALSE(oneSound.empty());
  ASSERT_FALSE(joinedSound.empty());
  EXPECT_NEAR(joinedSound.front(), oneSound.front(), kAudioFrame);
  EXPECT_NEAR(std::atof(StreamField(joined, "a:0", "start_time").c_str()),
              std::atof(StreamField(one, "a:0", "start_time").c_str()), kAudioFrame);
  EXPECT_NEAR(static_cast<double>(joinedSound.size()), static_cast<double>(oneSound.size()), 1);

  // As good as the one-piece file, everywhere: no picture at a join is worse
  // than the worst of the one-piece file.
  const Ssim oneSsim = SsimAgainst(one, source, folder.path().string());
  const Ssim joinedSsim = SsimAgainst(joined, source, folder.path().string());
  ASSERT_FALSE(oneSsim.frames.empty());
  ASSERT_EQ(joinedSsim.frames.size(), oneSsim.frames.size());
  EXPECT_NEAR(joinedSsim.all, oneSsim.all, kSsimTolerance);
  const double worst = *std::min_element(oneSsim.frames.begin(), oneSsim.frames.end());
  EXPECT_GE(*std::min_element(joinedSsim.frames.begin(), joinedSsim.frames.end()), worst - kSsimTolerance);

  // The phone's container: the index in front, the profile's tag.
  EXPECT_TRUE(MoovBeforeMdat(joined));
  EXPECT_EQ(StreamField(joined, "v:0", "codec_tag_string"), StreamField(one, "v:0", "codec_tag_string"));
  EXPECT_EQ(StreamField(joined, "v:0", "profile"), StreamField(one, "v:0", "profile"));
  EXPECT_EQ(StreamField(joined, "a:0", "codec_name"), StreamField(one, "a:0", "codec_name"));

  // The progress of the file grew to its length; nothing is left beside it.
  ASSERT_FALSE(cut.times.empty());
  EXPECT_TRUE(std::is_sorted(cut.times.begin(), cut.times.end()));
  EXPECT_GT(cut.times.back(), 3.0);
  EXPECT_EQ(Leftovers(folder.path() / "out" / "pieces"), std::vector<std::string>{});
}

const Clip kCamera{"camera", "camera.mp4",
                   Joined({Picture("640x360", 30, 4), Tone(2, 4), kKeySeconds,
                           {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}})};
// An interlaced MPEG-2 recording whose sound (AC-3 5.1) starts a tenth of a
// second after its picture, in a transport stream that starts at 1.4 s.
const Clip kTelevision{"television", "tv.ts",
                       Joined({Picture("720x576", 25, 4), Tone(6, 4, 0.1),
                               {"-map", "0:v", "-map", "1:a", "-c:v", "mpeg2video", "-g", "25", "-bf", "2", "-flags",
                                "+ilme+ildct", "-top", "1", "-b:v", "4M", "-c:a", "ac3", "-f", "mpegts"}})};
const Clip kFast{"sixty frames a second", "fast.mp4",
                 Joined({Picture("640x360", 60, 4), Tone(2, 4), kKeySeconds,
                         {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}})};
// A 10-bit picture, which no profile copies.
const Clip kTenBit{"ten-bit", "tenbit.mkv",
                   Joined({Picture("640x360", 30, 4), Tone(2, 4), kKeySeconds,
                           {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-c:a", "aac"}})};

INSTANTIATE_TEST_SUITE_P(
    Clips, PiecesPerProfile,
    ::testing::Values(ProfileCase{"classic_camera", "iphone", kCamera}, ProfileCase{"classic_tv", "iphone", kTelevision},
                      ProfileCase{"hd", "iphone-hd", kTenBit},
                      ProfileCase{"hevc", "iphone-hevc-4k", kTenBit}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo::test
