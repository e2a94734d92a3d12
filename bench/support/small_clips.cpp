/*
 * Makes one short clip per test picture by running ffmpeg, then fills the folder with numbered
 * copies that take the pictures in turn. Files already there are kept, so another call with the
 * same folder adds only those missing. The first clip that cannot be made or copied ends the call
 * with an empty result.
 */
#include "bench/support/small_clips.h"

#include <QProcess>
#include <QString>

#include <cstdio>
#include <filesystem>

namespace vantreo::bench {
namespace {

// A third of a second at 15 fps, 96x54, with sound: as little as the encoder
// can be given, so that what the program does around it shows.
constexpr const char* kPictures[] = {"testsrc2", "smptehdbars", "mandelbrot", "rgbtestsrc",
                                     "cellauto",  "gradients",   "sierpinski", "yuvtestsrc"};

bool MakeClip(const std::string& path, const char* picture) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-v", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("%1=size=96x54:rate=15,trim=duration=0.34").arg(picture),
                "-f", "lavfi", "-i", "sine=frequency=440:duration=0.34", "-c:v", "libx264", "-preset", "ultrafast",
                "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", QString::fromStdString(path)});
  // Waits without a time limit. When ffmpeg cannot be started the wait itself returns false, and
  // the exit code counts only after a normal exit.
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

}  // namespace

std::optional<std::vector<std::string>> SmallClips(const std::string& folder, int count) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder + "/pictures", error);
  std::vector<std::string> pictures;
  for (const char* picture : kPictures) {
    pictures.push_back(folder + "/pictures/" + picture + ".mkv");
    if (!fs::exists(pictures.back()) && !MakeClip(pictures.back(), picture)) return std::nullopt;
  }
  std::vector<std::string> clips;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/clip%05d.mkv", i);
    clips.push_back(folder + name);
    // With eight pictures, i = 9 takes index 1, so clip00009.mkv is a copy of smptehdbars.
    if (!fs::exists(clips.back()) &&
        !fs::copy_file(pictures[static_cast<std::size_t>(i) % pictures.size()], clips.back(), error))
      return std::nullopt;
  }
  return clips;
}

}  // namespace vantreo::bench
