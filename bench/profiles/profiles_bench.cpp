// The output profiles against HandBrakeCLI's nearest presets, on the same
// generated clips: eight 1280x720 clips of eight different pictures, a
// 1920x1080 one at 60 fps and a 3840x2160 one. For each profile and clip
// group, both sides at the same output size (HandBrakeCLI is given the size
// the profile chose):
//
//   time, speed  wall time of the encodings one file at a time, and the
//                clip seconds per wall second ("x real time")
//   at once      the group through the program with several files at once
//                (its default number) against as many HandBrakeCLI processes
//                at once as there are cores, each taking the next clip
//   video        the bytes of the video streams
//   SSIM, PSNR   of each output against its source, both sides' outputs
//                scaled up to the source's size by the same scaler (bicubic),
//                so that neither side's own scaler makes the reference
//   BD-rate      the Bjøntegaard delta rate of the profile's curve against
//                the preset's: each side encodes every clip at three quality
//                settings (the profile's CRF and 3 either side of it, the
//                preset's RF and 3 either side of it), and the delta rate of
//                the (bit rate, PSNR-Y) points, and of the (bit rate, SSIM in
//                dB) points, is the mean over the group's clips
//
// then whether the goals hold: the BD-rate at most 0 (equal quality for
// fewer bytes) at a speed no lower than HandBrakeCLI's, and the reason, as
// measured, for each goal missed. Last, a one-minute clip that already fits
// "iPhone and iPad HD" copied against the same clip encoded: the wall times
// and their ratio (the goal is 20 or more).
//
// HandBrakeCLI runs its preset as it is, but for what would make the figures
// compare something else than the encodings: the output size (the profile's),
// its interlace detection, which takes the test pictures' fine detail for
// combing and blends progressive frames, is off (the clips are progressive),
// no cropping, and it writes one stereo AAC track of the first audio track,
// as the profiles do (its surround presets add an AC-3 one). Sizes are those
// of the video streams.
//
// HandBrakeCLI is no dependency of Vantreo; without it the bench says so and
// prints Vantreo's figures alone (Debian: apt-get install handbrake-cli).
//
//   profiles_bench [--seconds=N] [--program=PATH] [--profiles=ID,...] [--groups=720p,1080p,4K]
//
// --seconds sets the length of the 720p and 1080p clips (default 5; the 4K
// clip lasts a fifth of it); --program the program to time several files at
// once with (default: vantreo beside the bench); --profiles and --groups
// choose what is compared (default: everything).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/profiles/bd_rate.h"
#include "core/media/encoder_command.h"
#include "core/media/media_info.h"
#include "core/media/output_profile.h"
#include "core/media/profile_fit.h"
#include "platform/processes/machine_probe.h"

namespace {

using vantreo::CommandLine;
using vantreo::OutputProfile;
using vantreo::bench::RatePoint;

constexpr double kFittingSeconds = 60;
// The quality settings of a curve: the nominal one and this far either side.
constexpr double kQualityStep = 3;
constexpr int kPoints = 3;
constexpr int kNominal = 1;
constexpr const char* kHandBrake = "HandBrakeCLI";
// The one scaler that brings both sides' outputs to the source's size.
constexpr const char* kMetricScaler = "bicubic";

struct Clip {
  std::string path;
  std::string picture;  // what it shows
  double seconds = 0;
  int width = 0;
  int height = 0;
};

struct Group {
  std::string label;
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

QStringList Arguments(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  return list;
}

// --- The clips ---------------------------------------------------------------

// Eight different pictures, each with the motion and detail of its own kind:
// a test chart, bars and gradients under a camera's moving grain, fractals
// that zoom and turn, cellular patterns that grow and scroll, a soft picture
// under heavy grain. %1 is the size, %2 the rate.
struct Picture {
  const char* name;
  const char* filter;
};
constexpr Picture kPictures[] = {
    {"testsrc2+grain", "testsrc2=size=%1:rate=%2,noise=alls=3:allf=t"},
    {"smptehdbars+grain", "smptehdbars=size=%1:rate=%2,noise=alls=8:allf=t"},
    {"mandelbrot", "mandelbrot=size=%1:rate=%2"},
    {"life", "life=size=320x180:rate=%2:mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00,"
             "scale=%1:flags=neighbor"},
    {"cellauto", "cellauto=size=640x360:rate=%2:rule=30,scale=%1:flags=neighbor"},
    {"gradients+grain", "gradients=size=%1:rate=%2:speed=0.02,noise=alls=4:allf=t"},
    {"sierpinski", "sierpinski=size=%1:rate=%2"},
    {"soft+heavy grain", "testsrc2=size=%1:rate=%2,gblur=sigma=3,noise=alls=14:allf=t+u"},
};

std::optional<Clip> MakeClip(const std::string& path, const Picture& picture, int width, int height, int rate,
                             double seconds) {
  const QString size = QString("%1x%2").arg(width).arg(height);
  const QString duration = QString::number(seconds);
  // Nearly lossless, so that the source is the picture. The sound is FLAC:
  // without a lossy audio encoder's delay the video starts at 0, so the
  // outputs keep one frame for each source frame; and no profile takes such
  // a clip for one that fits and copies it.
  const QString filter = QString(picture.filter).arg(size).arg(rate) + ",trim=duration=" + duration;
  const Run made = RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", filter, "-f", "lavfi", "-i",
                                         "sine=frequency=440:duration=" + duration, "-c:v", "libx264", "-preset",
                                         "ultrafast", "-qp", "10", "-pix_fmt", "yuv420p", "-c:a", "flac", "-ac",
                                         "2", "-shortest", QString::fromStdString(path)});
  if (!made.ok) return std::nullopt;
  return Clip{path, picture.name, seconds, width, height};
}

// --- Measuring an output -----------------------------------------------------------

std::string PictureSize(const std::string& path) {
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                          "csv=s=x:p=0", QString::fromStdString(path)});
  probe.waitForFinished(-1);
  return probe.readAllStandardOutput().trimmed().toStdString();
}

int AudioTracks(const std::string& path) {
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries", "stream=index", "-of", "csv=p=0",
                          QString::fromStdString(path)});
  probe.waitForFinished(-1);
  return static_cast<int>(probe.readAllStandardOutput().trimmed().split('\n').size());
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

struct Quality {
  double ssim = 0;
  double psnr = 0;  // of the luma
};

// The output scaled to the source's size by the one scaler, in the source's
// 8-bit 4:2:0, against the source, frame by frame from each one's first.
std::optional<Quality> Measure(const std::string& output, const Clip& source) {
  const QString scale = QString("scale=%1:%2:flags=%3,format=yuv420p").arg(source.width).arg(source.height).arg(kMetricScaler);
  const Run run = RunProgram("ffmpeg", {"-nostats", "-i", QString::fromStdString(output), "-i",
                                        QString::fromStdString(source.path), "-lavfi",
                                        "[0:v]setpts=PTS-STARTPTS," + scale +
                                            ",setsar=1,split[o1][o2];"
                                            "[1:v]setpts=PTS-STARTPTS,setsar=1,split[r1][r2];"
                                            "[o1][r1]ssim;[o2][r2]psnr",
                                        "-f", "null", "-"});
  const QString report = QString::fromStdString(run.output);
  const QRegularExpressionMatch ssim = QRegularExpression("SSIM .* All:([0-9.]+)").match(report);
  const QRegularExpressionMatch psnr = QRegularExpression("PSNR y:([0-9.]+)").match(report);
  if (!ssim.hasMatch() || !psnr.hasMatch()) return std::nullopt;
  return Quality{ssim.captured(1).toDouble(), psnr.captured(1).toDouble()};
}

double SsimDb(double ssim) { return -10 * std::log10(std::max(1e-10, 1 - ssim)); }

// One encoding of a clip at one quality setting.
struct Encoding {
  bool ok = false;
  double wallSeconds = 0;
  qint64 videoBytes = 0;
  Quality quality;
  std::string size;
  int audioTracks = 0;

  double Kbps(double seconds) const { return static_cast<double>(videoBytes) * 8 / 1000 / seconds; }
};

Encoding Measured(const Run& run, const std::string& output, const Clip& clip) {
  Encoding encoding;
  if (!run.ok) return encoding;
  const std::optional<Quality> quality = Measure(output, clip);
  if (!quality) return encoding;
  encoding.ok = true;
  encoding.wallSeconds = run.wallSeconds;
  encoding.videoBytes = VideoBytes(output);
  encoding.quality = *quality;
  encoding.size = PictureSize(output);
  encoding.audioTracks = AudioTracks(output);
  return encoding;
}

// --- The two sides ---------------------------------------------------------------

// The value that follows the option in the arguments.
std::optional<double> OptionValue(const std::vector<std::string>& arguments, const std::string& option) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == option) return std::stod(arguments[i + 1]);
  return std::nullopt;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The profile's command for a clip, always encoding, at the CRF given
// (nothing: the profile's own).
Run Encode(const OutputProfile& profile, const Clip& clip, const std::string& output, std::optional<double> crf,
           bool copy = false) {
  const Run info = RunProgram(QString::fromStdString(vantreo::BuildInfoCommand(clip.path).program),
                              Arguments(vantreo::BuildInfoCommand(clip.path).arguments));
  const std::optional<vantreo::MediaInfo> media = vantreo::ParseMediaInfo(info.output);
  const std::optional<vantreo::ProfileFit> fit =
      media ? vantreo::FitToProfile(profile, *media, info.output) : std::nullopt;
  if (!fit || (copy && !fit->copiesVideo)) return {};
  vantreo::EncodeOptions options;
  options.input = clip.path;
  options.output = output;
  options.profile = profile;
  options.size = fit->size;
  options.capFrameRate = fit->capsFrameRate;
  options.copyVideo = copy && fit->copiesVideo;
  options.audio = {{0, copy && fit->copiesVideo}};
  CommandLine command = vantreo::BuildEncodeCommand(options);
  if (crf)
    for (std::size_t i = 0; i + 1 < command.arguments.size(); ++i)
      if (command.arguments[i] == "-crf") command.arguments[i + 1] = Number(*crf);
  return RunProgram(QString::fromStdString(command.program), Arguments(command.arguments));
}

const char* NearestPreset(const std::string& profileId, const std::string& group) {
  if (profileId == "iphone") return "Apple 540p30 Surround";
  if (profileId == "iphone-hd") return group == "1080p" ? "Apple 1080p60 Surround" : "Apple 1080p30 Surround";
  return "Apple 2160p60 4K HEVC Surround";
}

// The preset's own quality (RF), as HandBrakeCLI exports it.
std::optional<double> PresetQuality(const char* preset) {
  QProcess process;
  process.start(kHandBrake, {"--preset", preset, "--preset-export", preset});
  process.waitForFinished(-1);
  const QRegularExpressionMatch match =
      QRegularExpression("\"VideoQualitySlider\":\\s*([0-9.]+)").match(QString::fromUtf8(process.readAllStandardOutput()));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toDouble();
}

// What HandBrakeCLI is given besides the preset (see the top of the file).
QStringList HandBrakeArguments(const Clip& clip, const std::string& output, const char* preset,
                               const std::string& size, double quality) {
  const QStringList wh = QString::fromStdString(size).split('x');
  return {"-i",       QString::fromStdString(clip.path),
          "-o",       QString::fromStdString(output),
          "--preset", preset,
          "-w",       wh.value(0),
          "-l",       wh.value(1),
          "-q",       QString::fromStdString(Number(quality)),
          "--no-comb-detect", "--no-decomb", "--crop-mode", "none",
          "-a",       "1",
          "--aencoder", "av_aac", "--ab", "160", "--mixdown", "stereo"};
}

// Runs the commands, as many at once as given, each taking the next as one
// ends: the wall seconds of the whole, nothing when one failed.
std::optional<double> RunAtOnce(const QString& program, const std::vector<QStringList>& commands, unsigned atOnce) {
  std::deque<QStringList> waiting(commands.begin(), commands.end());
  std::vector<std::unique_ptr<QProcess>> running;
  bool failed = false;
  QElapsedTimer clock;
  clock.start();
  while (!waiting.empty() || !running.empty()) {
    while (!waiting.empty() && running.size() < atOnce) {
      auto process = std::make_unique<QProcess>();
      process->setStandardInputFile(QProcess::nullDevice());
      process->setStandardOutputFile(QProcess::nullDevice());
      process->setStandardErrorFile(QProcess::nullDevice());
      process->start(program, waiting.front());
      waiting.pop_front();
      running.push_back(std::move(process));
    }
    running.front()->waitForFinished(20);
    for (auto it = running.begin(); it != running.end();) {
      if ((*it)->state() == QProcess::NotRunning) {
        failed = failed || (*it)->exitStatus() != QProcess::NormalExit || (*it)->exitCode() != 0;
        it = running.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (failed) return std::nullopt;
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// The group's clips through the program with several files at once (its
// default number), as a user converts them: the wall seconds.
std::optional<double> ProgramAtOnce(const QString& program, const OutputProfile& profile, const Group& group,
                                    const std::string& folder) {
  const QString out = QString::fromStdString(folder + "/batch/");
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  QStringList arguments = {"--convert", "--overwrite", "--profile", QString::fromStdString(profile.id), "--to", out};
  for (const Clip& clip : group.clips) arguments << QString::fromStdString(clip.path);
  const Run run = RunProgram(program, arguments);
  if (!run.ok) return std::nullopt;
  return run.wallSeconds;
}

// --- One side's figures over a group ------------------------------------------------

struct Side {
  // [clip][point]
  std::vector<std::vector<Encoding>> encodings;
  std::vector<double> qualities;  // the settings of the points
  std::optional<double> atOnceSeconds;

  bool Valid() const {
    for (const auto& clip : encodings)
      for (const Encoding& encoding : clip)
        if (!encoding.ok) return false;
    return !encodings.empty();
  }
  double Nominal(double (*figure)(const Encoding&)) const {
    double sum = 0;
    for (const auto& clip : encodings) sum += figure(clip[kNominal]);
    return sum;
  }
  double WallSeconds() const { return Nominal([](const Encoding& e) { return e.wallSeconds; }); }
  double Bytes() const { return Nominal([](const Encoding& e) { return static_cast<double>(e.videoBytes); }); }
  double MeanSsim() const { return Nominal([](const Encoding& e) { return e.quality.ssim; }) / encodings.size(); }
  double MeanPsnr() const { return Nominal([](const Encoding& e) { return e.quality.psnr; }) / encodings.size(); }
  // A clip's curve, in kbit/s against PSNR-Y or SSIM in dB.
  std::vector<RatePoint> Curve(std::size_t clip, double seconds, bool ssim) const {
    std::vector<RatePoint> curve;
    for (const Encoding& e : encodings[clip])
      curve.push_back({e.Kbps(seconds), ssim ? SsimDb(e.quality.ssim) : e.quality.psnr});
    return curve;
  }
};

double ClipSeconds(const Group& group) {
  double seconds = 0;
  for (const Clip& clip : group.clips) seconds += clip.seconds;
  return seconds;
}

// The profile's BD-rate against the preset, over the clips whose two curves
// reach a common quality.
struct GroupRate {
  std::optional<double> mean;  // over the clips measured
  std::size_t measured = 0;
  // The clips whose curves have no quality in common: those where every
  // point of the preset is better than the profile's best, and the others.
  std::string below;
  std::string above;
};

double Highest(const std::vector<RatePoint>& curve) {
  double highest = curve.front().qualityDb;
  for (const RatePoint& point : curve) highest = std::max(highest, point.qualityDb);
  return highest;
}

double Lowest(const std::vector<RatePoint>& curve) {
  double lowest = curve.front().qualityDb;
  for (const RatePoint& point : curve) lowest = std::min(lowest, point.qualityDb);
  return lowest;
}

GroupRate MeanBdRate(const Group& group, const Side& ours, const Side& theirs, bool ssim) {
  GroupRate rate;
  double sum = 0;
  for (std::size_t clip = 0; clip < group.clips.size(); ++clip) {
    const double seconds = group.clips[clip].seconds;
    const std::vector<RatePoint> ourCurve = ours.Curve(clip, seconds, ssim);
    const std::vector<RatePoint> theirCurve = theirs.Curve(clip, seconds, ssim);
    const std::optional<double> clipRate = vantreo::bench::BdRatePercent(theirCurve, ourCurve);
    if (!clipRate) {
      std::string& list = Lowest(theirCurve) >= Highest(ourCurve) ? rate.below : rate.above;
      list += (list.empty() ? "" : ", ") + group.clips[clip].picture;
      continue;
    }
    sum += *clipRate;
    ++rate.measured;
  }
  if (rate.measured > 0) rate.mean = sum / static_cast<double>(rate.measured);
  return rate;
}

std::string RateText(const GroupRate& rate, std::size_t clips) {
  std::string result = "n/a";
  if (rate.mean) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.1f %%", *rate.mean);
    result = text;
  }
  if (rate.measured < clips) {
    result += " (over " + std::to_string(rate.measured) + " of " + std::to_string(clips) + " clips";
    if (!rate.below.empty()) result += "; the preset's worst above the profile's best on: " + rate.below;
    if (!rate.above.empty()) result += "; the profile's worst above the preset's best on: " + rate.above;
    result += ")";
  }
  return result;
}

void PrintSide(const char* name, const Side& side, const Group& group, const std::string& setting) {
  if (!side.Valid()) {
    std::printf("  %-10s failed\n", name);
    return;
  }
  const double seconds = ClipSeconds(group);
  char atOnce[48] = "";
  if (side.atOnceSeconds)
    std::snprintf(atOnce, sizeof atOnce, "%7.2f s %6.2fx", *side.atOnceSeconds, seconds / *side.atOnceSeconds);
  std::printf("  %-10s %-9s %7.2f s %6.2fx  %9.0f  %.4f  %6.2f  %s\n", name, setting.c_str(), side.WallSeconds(),
              seconds / side.WallSeconds(), side.Bytes() / 1000, side.MeanSsim(), side.MeanPsnr(), atOnce);
}

// The mean curve of the group, point by point.
void PrintCurve(const char* name, const char* setting, const Side& side, const Group& group) {
  std::printf("    curve %-10s", name);
  for (int point = 0; point < kPoints; ++point) {
    double kbps = 0, psnr = 0, ssimDb = 0;
    for (std::size_t clip = 0; clip < group.clips.size(); ++clip) {
      const Encoding& e = side.encodings[clip][point];
      kbps += e.Kbps(group.clips[clip].seconds);
      psnr += e.quality.psnr;
      ssimDb += SsimDb(e.quality.ssim);
    }
    const double n = static_cast<double>(group.clips.size());
    std::printf("  %s %-4s %6.0f kbit/s %5.2f dB %5.2f dB", setting, Number(side.qualities[point]).c_str(), kbps / n,
                psnr / n, ssimDb / n);
  }
  std::printf("\n");
}

void Compare(const OutputProfile& profile, const Group& group, const std::string& folder, const QString& program,
             bool handBrake, unsigned cores) {
  const std::optional<double> crf = OptionValue(profile.videoOptions, "-crf");
  const char* preset = NearestPreset(profile.id, group.label);
  const std::optional<double> rf = handBrake ? PresetQuality(preset) : std::nullopt;
  Side ours, theirs;
  for (int point = 0; point < kPoints; ++point) {
    if (crf) ours.qualities.push_back(crf.value_or(0) + (point - kNominal) * kQualityStep);
    if (rf) theirs.qualities.push_back(rf.value_or(0) + (point - kNominal) * kQualityStep);
  }
  if (!crf) {
    std::printf("%s: the profile names no CRF\n", profile.name.c_str());
    return;
  }
  std::vector<QStringList> handBrakeAtOnce;
  int n = 0;
  std::string handBrakeSizes;
  for (const Clip& clip : group.clips) {
    ours.encodings.emplace_back();
    theirs.encodings.emplace_back();
    for (int point = 0; point < kPoints; ++point) {
      const std::string output = folder + "/v" + std::to_string(n) + "_" + std::to_string(point) + ".mp4";
      ours.encodings.back().push_back(Measured(Encode(profile, clip, output, ours.qualities[point]), output, clip));
    }
    // HandBrakeCLI makes the size the profile made of the same clip.
    const std::string size = ours.encodings.back()[kNominal].size;
    if (rf && !size.empty()) {
      for (int point = 0; point < kPoints; ++point) {
        const std::string output = folder + "/h" + std::to_string(n) + "_" + std::to_string(point) + ".mp4";
        const QStringList arguments = HandBrakeArguments(clip, output, preset, size, theirs.qualities[point]);
        theirs.encodings.back().push_back(Measured(RunProgram(kHandBrake, arguments), output, clip));
        if (point == kNominal)
          handBrakeAtOnce.push_back(HandBrakeArguments(clip, folder + "/hb_at_once_" + std::to_string(n) + ".mp4",
                                                       preset, size, theirs.qualities[point]));
      }
      const Encoding& theirNominal = theirs.encodings.back()[kNominal];
      if (theirNominal.ok && (theirNominal.size != size || theirNominal.audioTracks != 1))
        handBrakeSizes += " " + clip.picture + ": HandBrakeCLI made " + theirNominal.size + " with " +
                          std::to_string(theirNominal.audioTracks) + " audio tracks;";
    }
    ++n;
  }
  if (group.clips.size() > 1) {
    ours.atOnceSeconds = ProgramAtOnce(program, profile, group, folder);
    if (rf) theirs.atOnceSeconds = RunAtOnce(kHandBrake, handBrakeAtOnce, cores);
  }

  std::printf("\n%s, %s (%zu clip%s, %.0f s, %s)%s\n", profile.name.c_str(), group.label.c_str(), group.clips.size(),
              group.clips.size() > 1 ? "s" : "", ClipSeconds(group), ours.encodings[0][kNominal].size.c_str(),
              rf ? (std::string(" against ") + preset).c_str() : "");
  std::printf("  %-10s %-9s %9s %7s  %9s  %-6s  %-6s  %s\n", "", "setting", "one at a", "time", "video kB", "SSIM",
              "PSNR-Y", group.clips.size() > 1 ? "several at once" : "");
  PrintSide("Vantreo", ours, group, "crf " + Number(ours.qualities[kNominal]));
  if (!rf) return;
  PrintSide("HandBrake", theirs, group, "q " + Number(theirs.qualities[kNominal]));
  if (!handBrakeSizes.empty()) std::printf("  note:%s\n", handBrakeSizes.c_str());
  if (!ours.Valid() || !theirs.Valid()) return;
  PrintCurve("Vantreo", "crf", ours, group);
  PrintCurve("HandBrake", "q", theirs, group);
  const GroupRate psnrRate = MeanBdRate(group, ours, theirs, false);
  const GroupRate ssimRate = MeanBdRate(group, ours, theirs, true);
  std::printf("  BD-rate against %s, mean over the clips: %s on PSNR-Y; %s on SSIM (dB)\n", preset,
              RateText(psnrRate, group.clips.size()).c_str(), RateText(ssimRate, group.clips.size()).c_str());
  const std::optional<double> bdPsnr = psnrRate.mean;

  // The goals: equal quality for fewer bytes, at a speed no lower.
  const double oneRatio = theirs.WallSeconds() / ours.WallSeconds();
  // A clip on which the preset is better at every setting than the profile
  // at its best counts against the profile.
  const bool bdMet = bdPsnr && *bdPsnr <= 0 && psnrRate.below.empty();
  const bool oneMet = oneRatio >= 1;
  std::printf("  goal BD-rate <= 0: %s", bdMet ? "met" : "MISSED");
  if (bdPsnr && *bdPsnr > 0)
    std::printf(" (for the same PSNR-Y the profile's video takes %.1f %% more bytes than the preset's)", *bdPsnr);
  if (!bdMet && !bdPsnr) std::printf(" (the two curves reach no common PSNR-Y, so no equal quality to compare)");
  if (!psnrRate.below.empty())
    std::printf(" (on %s every setting of the preset gives a better PSNR-Y than the profile's best)",
                psnrRate.below.c_str());
  std::printf("\n  goal speed one at a time >= HandBrakeCLI's: %s (%.2f x its speed", oneMet ? "met" : "MISSED",
              oneRatio);
  if (!oneMet) std::printf(": %.2f s against its %.2f s", ours.WallSeconds(), theirs.WallSeconds());
  std::printf(")\n");
  if (ours.atOnceSeconds && theirs.atOnceSeconds) {
    const double ratio = *theirs.atOnceSeconds / *ours.atOnceSeconds;
    std::printf("  goal speed several at once >= HandBrakeCLI's, %u at once: %s (%.2f x its speed", cores,
                ratio >= 1 ? "met" : "MISSED", ratio);
    if (ratio < 1) std::printf(": %.2f s against its %.2f s", *ours.atOnceSeconds, *theirs.atOnceSeconds);
    std::printf(")\n");
  }
  std::fflush(stdout);
}

void CompareCopy(const Clip& clip, const std::string& folder) {
  const OutputProfile& hd = *vantreo::FindOutputProfile("iphone-hd");
  const Run encoded = Encode(hd, clip, folder + "/encoded.mp4", std::nullopt);
  const Run copied = Encode(hd, clip, folder + "/copied.mp4", std::nullopt, true);
  if (!encoded.ok || !copied.ok) {
    std::printf("copy against encode: %s\n", copied.ok ? "the encoding failed" : "the clip was not copied");
    return;
  }
  std::printf("\na fitting 720p clip (%.0f s) under \"%s\": encoded in %.2f s, copied in %.3f s: %.0f x faster "
              "(goal: 20 x)\n",
              clip.seconds, hd.name.c_str(), encoded.wallSeconds, copied.wallSeconds,
              encoded.wallSeconds / copied.wallSeconds);
}

std::vector<std::string> ListOption(const std::string& text) {
  std::vector<std::string> items;
  for (const QString& item : QString::fromStdString(text).split(',', Qt::SkipEmptyParts))
    items.push_back(item.toStdString());
  return items;
}

bool Chosen(const std::vector<std::string>& chosen, const std::string& name) {
  return chosen.empty() || std::find(chosen.begin(), chosen.end(), name) != chosen.end();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  double seconds = 5;
  QString program = QCoreApplication::applicationDirPath() + "/vantreo";
  std::vector<std::string> profiles, groupNames;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--seconds=", 0) == 0) seconds = std::stod(argument.substr(10));
    if (argument.rfind("--program=", 0) == 0) program = QString::fromStdString(argument.substr(10));
    if (argument.rfind("--profiles=", 0) == 0) profiles = ListOption(argument.substr(11));
    if (argument.rfind("--groups=", 0) == 0) groupNames = ListOption(argument.substr(9));
  }
  QTemporaryDir temporary;
  if (!temporary.isValid()) return 1;
  const std::string folder = temporary.path().toStdString();
  std::vector<Group> groups;
  bool made = true;
  const auto add = [&](Group& group, const std::string& name, const Picture& picture, int width, int height, int rate,
                       double length) {
    const std::optional<Clip> clip = MakeClip(folder + "/" + name + ".mkv", picture, width, height, rate, length);
    made = made && clip;
    if (clip) group.clips.push_back(*clip);
  };
  if (Chosen(groupNames, "720p")) {
    Group group{"720p", {}};
    for (std::size_t i = 0; i < std::size(kPictures); ++i)
      add(group, "hd" + std::to_string(i), kPictures[i], 1280, 720, 30, seconds);
    groups.push_back(group);
  }
  if (Chosen(groupNames, "1080p")) {
    Group group{"1080p", {}};
    add(group, "fullhd", kPictures[0], 1920, 1080, 60, seconds);
    groups.push_back(group);
  }
  if (Chosen(groupNames, "4K")) {
    Group group{"4K", {}};
    add(group, "uhd", kPictures[0], 3840, 2160, 30, seconds / 5);
    groups.push_back(group);
  }
  // What a phone plays already: H.264 High and AAC-LC in MP4, a minute long,
  // so that the copy's own start does not hide how its time grows.
  const Clip fitting{folder + "/fits.mp4", "testsrc2", kFittingSeconds, 1280, 720};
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
  const bool handBrake = !QStandardPaths::findExecutable(kHandBrake).isEmpty();
  const unsigned cores = vantreo::UsableCores();
  std::printf("%u cores; clips of %g s (720p at 30 fps: ", cores, seconds);
  for (const Picture& picture : kPictures) std::printf("%s%s", picture.name, &picture == std::end(kPictures) - 1 ? "" : ", ");
  std::printf("; 1080p at 60), 4K of %g s at 30\n", seconds / 5);
  std::printf("SSIM and PSNR-Y against the source, each output scaled to the source's size (%s); "
              "time: wall seconds one file at a time; BD-rate of the profile against the preset "
              "(negative: fewer bytes for the same quality)\n",
              kMetricScaler);
  if (!handBrake)
    std::printf("HandBrakeCLI is not installed (apt-get install handbrake-cli): Vantreo's figures alone\n");
  for (const OutputProfile& profile : vantreo::OutputProfiles())
    if (Chosen(profiles, profile.id))
      for (const Group& group : groups) Compare(profile, group, folder, program, handBrake, cores);
  if (groupNames.empty()) CompareCopy(fitting, folder);
  return 0;
}
