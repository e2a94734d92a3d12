// The tone mapping of pictures in high dynamic range, measured: testsrc2 is
// rendered once in standard range (BT.709) and once in PQ and in HLG
// (BT.2020, 10-bit, 100 cd/m2 white on both sides, through zscale); the HDR
// renderings are tone-mapped by each curve and the mean luma of the frame is
// compared with the standard one's. The goal: within 10 %. Last, each HDR
// rendering goes through the "iPhone and iPad HD" profile's own command and
// its output's first frame is measured the same way.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/media/encoder_command.h"
#include "core/media/output_profile.h"
#include "core/media/tone_map.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const QString kScene = QString("testsrc2=size=%1x%2:rate=30:duration=1").arg(kWidth).arg(kHeight);

QByteArray Run(const QStringList& arguments) {
  QProcess process;
  process.start("ffmpeg", arguments);
  process.waitForFinished(-1);
  if (process.exitCode() != 0) std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
  return process.readAllStandardOutput();
}

// The mean of the first frame's luma, as the encoder's gray pictures give it.
double MeanLuma(const QByteArray& gray) {
  const int count = kWidth * kHeight;
  if (gray.size() < count) return 0;
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += static_cast<unsigned char>(gray[i]);
  return sum / count;
}

double FilteredLuma(const QString& input, const QString& filter) {
  return MeanLuma(Run({"-v", "error", "-i", input, "-vf", filter + ",format=gray", "-frames:v", "1", "-f", "rawvideo",
                       "-"}));
}

void Row(const char* transfer, const char* curve, double luma, double reference) {
  const double off = (luma - reference) / reference * 100;
  std::printf("%-13s %-22s %8.2f %+8.1f %%  %s\n", transfer, curve, luma, off,
              std::fabs(off) <= 10 ? "goal met" : "goal missed");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTemporaryDir folder;
  const QString toRgb = "format=gbrp,zscale=tin=bt709:pin=bt709:min=gbr";
  const double reference =
      MeanLuma(Run({"-v", "error", "-f", "lavfi", "-i", kScene, "-vf",
                    toRgb + ":t=bt709:p=bt709:m=bt709:r=tv,format=yuv420p,format=gray", "-frames:v", "1", "-f",
                    "rawvideo", "-"}));
  std::printf("scene rendered in standard range (BT.709): mean luma %.2f\n\n", reference);
  std::printf("%-13s %-22s %8s %10s\n", "transfer", "curve", "luma", "off");
  for (const char* transfer : {"smpte2084", "arib-std-b67"}) {
    const QString hdr = folder.path() + "/" + transfer + ".mkv";
    Run({"-v", "error", "-y", "-f", "lavfi", "-i", kScene, "-vf",
         toRgb + ":t=" + transfer + ":p=bt2020:m=bt2020nc:r=tv:npl=100,format=yuv420p10le", "-c:v", "ffv1",
         "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc", "-color_range", "tv", hdr});
    const vantreo::ColourTags tags{transfer, "bt2020", "bt2020nc", "tv"};
    const struct {
      const char* name;
      const char* curve;
      const char* knee;
    } curves[] = {{"hable", "hable", "1"},           {"mobius, knee 0.3", "mobius", "0.3"},
                  {"mobius, knee 0.5", "mobius", "0.5"}, {"mobius, knee 0.6", "mobius", "0.6"},
                  {"mobius, knee 0.7", "mobius", "0.7"}, {"mobius, knee 0.8", "mobius", "0.8"}};
    for (const auto& c : curves) {
      // hable has no knee: its "param" means nothing to it.
      Row(transfer, c.name, FilteredLuma(hdr, QString::fromStdString(vantreo::ToneMapFilter(tags, c.curve, c.knee))),
          reference);
    }
    vantreo::EncodeOptions options;
    options.input = hdr.toStdString();
    options.output = (folder.path() + "/" + transfer + ".mp4").toStdString();
    options.profile = *vantreo::FindOutputProfile("iphone-hd");
    options.size = {kWidth, kHeight};
    options.hdr = tags;
    const vantreo::CommandLine command = vantreo::BuildEncodeCommand(options);
    QStringList arguments = {"-v", "error"};
    for (const std::string& argument : command.arguments) arguments << QString::fromStdString(argument);
    Run(arguments);
    Row(transfer, "profile's own output", FilteredLuma(QString::fromStdString(options.output), "null"), reference);
  }
  return 0;
}
