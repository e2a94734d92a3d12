// The output profiles against HandBrakeCLI's nearest presets, on the same
// generated clips: eight 1280x720 clips, a 1920x1080 and a 3840x2160 one. For
// each profile and clip group: the speed (seconds of clip per second of wall
// time, "x real time") one file at a time and, for Vantreo, of the whole group
// through the program with several files at once; the SSIM of the output
// against its source scaled to the output's size; the size of the video
// stream. Then whether Vantreo meets its goals against the preset: equal or
// better SSIM at equal or smaller size, and faster with several files at once.
// Last, a one-minute clip that already fits "iPhone and iPad HD" copied
// against the same clip encoded: the wall times and their ratio (the goal is
// 20 or more).
//
// HandBrakeCLI runs its preset as it is, but for two things that would make
// the figures compare something else than the encodings: its interlace
// detection, which takes the test picture's fine stripes for combing and
// blends progressive frames, is off (the clips are progressive), and it writes
// one stereo AAC track as the profiles do (its surround presets add an AC-3
// one). Sizes are those of the video streams.
//
// HandBrakeCLI is no dependency of Vantreo; without it the bench says so and
// prints Vantreo's figures alone (Debian: apt-get install handbrake-cli).
// "profiles_bench --seconds=N" sets the length of the 720p and 1080p clips
// (default 5; the 4K clip lasts a fifth of it); "--program=PATH" the program
// to time several files at once with (default: vantreo beside the bench).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/media/encoder_command.h"
#include "core/media/media_info.h"
#include "core/media/output_profile.h"
#include "core/media/profile_fit.h"
#include "platform/machine_probe.h"

namespace {

using vantreo::CommandLine;
using vantreo::OutputProfile;

constexpr int kClips720 = 8;
constexpr double kFittingSeconds = 60;

struct Clip {
  std::string path;
  double seconds = 0;
};

struct Group {
  const char* label;
  std::vector<Clip> clips;
};

struct Run {
  bool ok = false;
  std::string output;  // standard error
  double wallSeconds = 0;
};

Run RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  std::string errors;
  // Read as it comes so that the pipe never fills.
  while (!process.waitForFinished(100)) {
    errors += process.readAllStandardError().toStdString();
    if (process.state() == QProcess::NotRunning) break;
  }
  errors += process.readAllStandardError().toStdString();
  Run run;
  run.wallSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  run.output = std::move(errors);
  return run;
}

Run RunCommand(const CommandLine& command) {
  QStringList arguments;
  for (const std::string& argument : command.arguments) arguments << QString::fromStdString(argument);
  return RunProgram(QString::fromStdString(command.program), arguments);
}

bool MakeClip(const std::string& path, const char* size, const char* rate, double seconds, int seed) {
  const QString duration = QString::number(seconds);
  // A grain that moves, as a camera's does, over the moving test picture, so
  // that the encoders have detail to keep; each clip has its own strength.
  // The sound is PCM: without an audio encoder's delay the video starts at 0,
  // so the outputs keep one frame for each source frame; and no profile takes
  // such a clip for one that fits and copies it.
  const QString picture = QString("testsrc2=size=%1:rate=%2:duration=%3,noise=alls=%4:allf=t")
                              .arg(size, rate, duration, QString::number(2 + seed % 4));
  return RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                               QString("sine=frequency=%1:duration=%2").arg(300 + 40 * seed).arg(duration),
                               "-c:v", "libx264", "-preset", "ultrafast", "-qp", "10", "-pix_fmt", "yuv420p",
                               "-c:a", "pcm_s16le", "-ac", "2", "-shortest", QString::fromStdString(path)})
      .ok;
}

std::string PictureSize(const std::string& path) {
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                          "csv=s=x:p=0", QString::fromStdString(path)});
  probe.waitForFinished(-1);
  return probe.readAllStandardOutput().trimmed().toStdString();
}

// The bytes of an output's video stream.
qint64 VideoBytes(const std::string& path) {
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size", "-of", "csv=p=0",
                          QString::fromStdString(path)});
  probe.waitForFinished(-1);
  qint64 bytes = 0;
  for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) bytes += line.trimmed().toLongLong();
  return bytes;
}

// The SSIM ("All") of an output against its source scaled to the output's
// size, frame by frame from each one's first.
std::optional<double> Ssim(const std::string& output, const std::string& source) {
  const QString size = QString::fromStdString(PictureSize(output)).replace('x', ':');
  const Run run = RunProgram("ffmpeg", {"-nostats", "-i", QString::fromStdString(output), "-i",
                                        QString::fromStdString(source), "-lavfi",
                                        QString("[1:v]setpts=PTS-STARTPTS,scale=%1,setsar=1[ref];"
                                                "[0:v]setpts=PTS-STARTPTS,setsar=1[out];[out][ref]ssim")
                                            .arg(size),
                                        "-f", "null", "-"});
  const QRegularExpressionMatch match =
      QRegularExpression("SSIM .* All:([0-9.]+)").match(QString::fromStdString(run.output));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toDouble();
}

struct Totals {
  double clipSeconds = 0;
  double wallSeconds = 0;
  double ssimSum = 0;
  int measured = 0;
  qint64 bytes = 0;
  bool failed = false;

  void Add(const Clip& clip, const Run& run, const std::string& output) {
    if (!run.ok) {
      failed = true;
      return;
    }
    clipSeconds += clip.seconds;
    wallSeconds += run.wallSeconds;
    bytes += VideoBytes(output);
    if (const std::optional<double> ssim = Ssim(output, clip.path)) {
      ssimSum += *ssim;
      ++measured;
    }
  }

  bool Valid() const { return !failed && measured > 0; }
  double Speed() const { return clipSeconds / wallSeconds; }
  double MeanSsim() const { return ssimSum / measured; }

  std::string Text() const {
    if (!Valid()) return "failed";
    char text[96];
    std::snprintf(text, sizeof text, "%6.2fx  SSIM %.4f  %7.0f kB", Speed(), MeanSsim(),
                  static_cast<double>(bytes) / 1000);
    return text;
  }
};

// The group's clips through the program with several files at once (its
// default number), as a user converts them: seconds of clip per second.
std::optional<double> SeveralAtOnce(const QString& program, const OutputProfile& profile, const Group& group,
                                    const std::string& folder) {
  const QString out = QString::fromStdString(folder + "/batch/");
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  QStringList arguments = {"--convert", "--overwrite", "--profile", QString::fromStdString(profile.id), "--to", out};
  double seconds = 0;
  for (const Clip& clip : group.clips) {
    arguments << QString::fromStdString(clip.path);
    seconds += clip.seconds;
  }
  const Run run = RunProgram(program, arguments);
  if (!run.ok) return std::nullopt;
  return seconds / run.wallSeconds;
}

// What HandBrakeCLI is given besides the preset (see the top of the file).
const QStringList kHandBrakeOptions = {"--no-comb-detect", "--no-decomb", "--crop-mode", "none", "--aencoder",
                                       "av_aac",           "--ab",        "160",         "--mixdown", "stereo"};

// The profile's command for a clip, always encoding.
Run Encode(const OutputProfile& profile, const Clip& clip, const std::string& output, bool copy = false) {
  const Run info = RunCommand(vantreo::BuildInfoCommand(clip.path));
  const std::optional<vantreo::MediaInfo> media = vantreo::ParseMediaInfo(info.output);
  const std::optional<vantreo::ProfileFit> fit =
      media ? vantreo::FitToProfile(profile, *media, info.output) : std::nullopt;
  if (!fit) return {};
  vantreo::EncodeOptions options;
  options.input = clip.path;
  options.output = output;
  options.profile = profile;
  options.size = fit->size;
  options.capFrameRate = fit->capsFrameRate;
  // The clips' sound is AAC-LC stereo: copied with a picture that fits.
  options.copyVideo = copy && fit->copiesVideo;
  options.audio = {{0, copy && fit->copiesVideo}};
  if (copy && !fit->copiesVideo) return {};
  return RunCommand(vantreo::BuildEncodeCommand(options));
}

const char* NearestPreset(const std::string& profileId, const char* group) {
  if (profileId == "iphone") return "Apple 540p30 Surround";
  if (profileId == "iphone-hd") return std::string(group) == "1080p" ? "Apple 1080p60 Surround" : "Apple 1080p30 Surround";
  return "Apple 2160p60 4K HEVC Surround";
}

void CompareProfiles(const std::vector<Group>& groups, const std::string& folder, const QString& program,
                     bool handBrake) {
  std::printf("%-20s %-6s  %-38s %-9s  %s\n", "profile", "clips", "Vantreo one at a time (speed, SSIM, video)",
              "at once", handBrake ? "HandBrakeCLI nearest preset, one at a time" : "");
  int n = 0;
  for (const OutputProfile& profile : vantreo::OutputProfiles()) {
    for (const Group& group : groups) {
      Totals ours, theirs;
      for (const Clip& clip : group.clips) {
        const std::string output = folder + "/v" + std::to_string(n) + ".mp4";
        ours.Add(clip, Encode(profile, clip, output), output);
        if (handBrake) {
          const std::string hbOutput = folder + "/h" + std::to_string(n) + ".mp4";
          QStringList arguments = {"-i", QString::fromStdString(clip.path), "-o", QString::fromStdString(hbOutput),
                                   "--preset", NearestPreset(profile.id, group.label)};
          theirs.Add(clip, RunProgram("HandBrakeCLI", arguments + kHandBrakeOptions), hbOutput);
        }
        ++n;
      }
      const std::optional<double> atOnce = SeveralAtOnce(program, profile, group, folder);
      char several[16] = "failed";
      if (atOnce) std::snprintf(several, sizeof several, "%6.2fx", *atOnce);
      std::printf("%-20s %-6s  %-38s %-9s", profile.name.c_str(), group.label, ours.Text().c_str(), several);
      if (handBrake) {
        std::printf("  %-38s %s", theirs.Text().c_str(), NearestPreset(profile.id, group.label));
        if (ours.Valid() && theirs.Valid() && atOnce) {
          const bool quality = ours.MeanSsim() >= theirs.MeanSsim() && ours.bytes <= theirs.bytes;
          const bool faster = *atOnce > theirs.Speed();
          std::printf("\n%29s goals: SSIM %+.4f at %+.0f%% size: %s; several at once %.2f x its speed: %s", "",
                      ours.MeanSsim() - theirs.MeanSsim(),
                      100.0 * static_cast<double>(ours.bytes - theirs.bytes) / static_cast<double>(theirs.bytes),
                      quality ? "met" : "MISSED", *atOnce / theirs.Speed(), faster ? "met" : "MISSED");
        }
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
}

void CompareCopy(const Clip& clip, const std::string& folder) {
  const OutputProfile& hd = *vantreo::FindOutputProfile("iphone-hd");
  const Run encoded = Encode(hd, clip, folder + "/encoded.mp4");
  const Run copied = Encode(hd, clip, folder + "/copied.mp4", true);
  if (!encoded.ok || !copied.ok) {
    std::printf("copy against encode: %s\n", copied.ok ? "the encoding failed" : "the clip was not copied");
    return;
  }
  std::printf("a fitting 720p clip (%.0f s) under \"%s\": encoded in %.2f s, copied in %.3f s: %.0f x faster "
              "(goal: 20 x)\n",
              clip.seconds, hd.name.c_str(), encoded.wallSeconds, copied.wallSeconds,
              encoded.wallSeconds / copied.wallSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  double seconds = 5;
  QString program = QCoreApplication::applicationDirPath() + "/vantreo";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--seconds=", 0) == 0) seconds = std::stod(argument.substr(10));
    if (argument.rfind("--program=", 0) == 0) program = QString::fromStdString(argument.substr(10));
  }
  QTemporaryDir temporary;
  if (!temporary.isValid()) return 1;
  const std::string folder = temporary.path().toStdString();
  std::vector<Group> groups = {{"720p", {}}, {"1080p", {}}, {"4K", {}}};
  bool made = true;
  for (int i = 0; i < kClips720; ++i) {
    groups[0].clips.push_back({folder + "/hd" + std::to_string(i) + ".mkv", seconds});
    made = made && MakeClip(groups[0].clips.back().path, "1280x720", "30", seconds, i);
  }
  groups[1].clips.push_back({folder + "/fullhd.mkv", seconds});
  made = made && MakeClip(groups[1].clips.back().path, "1920x1080", "60", seconds, 0);
  groups[2].clips.push_back({folder + "/uhd.mkv", seconds / 5});
  made = made && MakeClip(groups[2].clips.back().path, "3840x2160", "30", seconds / 5, 0);
  // What a phone plays already: H.264 High and AAC-LC in MP4, a minute long,
  // so that the copy's own start does not hide how its time grows.
  const Clip fitting{folder + "/fits.mp4", kFittingSeconds};
  const QString fittingLength = QString::number(kFittingSeconds);
  made = made && RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=1280x720:rate=30:duration=" + fittingLength +
                                           ",noise=alls=8:allf=t",
                                       "-f", "lavfi", "-i", "sine=duration=" + fittingLength, "-c:v", "libx264",
                                       "-preset", "veryfast", "-profile:v", "high", "-pix_fmt", "yuv420p", "-c:a",
                                       "aac", "-ac", "2", "-shortest", QString::fromStdString(fitting.path)})
                     .ok;
  if (!made) {
    std::printf("cannot make the clips with ffmpeg\n");
    return 1;
  }
  const bool handBrake = !QStandardPaths::findExecutable("HandBrakeCLI").isEmpty();
  std::printf("%u cores; clips of %.0f s (720p at 30 fps, 1080p at 60), 4K of %.0f s at 30\n",
              vantreo::UsableCores(), seconds, seconds / 5);
  if (!handBrake)
    std::printf("HandBrakeCLI is not installed (apt-get install handbrake-cli): Vantreo's figures alone\n");
  CompareProfiles(groups, folder, program, handBrake);
  CompareCopy(fitting, folder);
  return 0;
}
