/*
 * Runs ffprobe through RunTool, parses the JSON it prints and flattens the container's duration,
 * the first video stream and the first audio stream into one struct. The streams are walked once
 * in report order, and a codec name that is already filled marks that kind as taken. Keys the
 * report lacks read as empty or zero through Qt's JSON classes, so a missing value does not make
 * the probe fail.
 */
#include "support/media_probe.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

#include "support/run_tool.h"

namespace vantreo::test {
namespace {

// "16:9" or "30000/1001" as a number; 0 when it is no ratio.
double Ratio(const QString& text) {
  // "30000/1001" gives about 29.97, while "0/0", "N/A" and an empty text all give 0.
  const QStringList parts = text.split(QRegularExpression("[:/]"));
  if (parts.size() != 2 || parts[1].toDouble() == 0) return 0;
  return parts[0].toDouble() / parts[1].toDouble();
}

}  // namespace

double MediaProbe::DisplayedAspect() const {
  // Needs a video stream, since width and height stay 0 without one. 720x576 with a sample aspect
  // of 16:15 gives 768/576, about 1.33.
  const double aspect = width * sampleAspect / height;
  // Only a quarter turn swaps the sides: 1920x1080 at -90 shows as 0.5625, at 180 as 1.78.
  return std::abs(rotation) == 90 ? 1 / aspect : aspect;
}

std::optional<MediaProbe> ProbeMedia(const std::string& path) {
  const ToolResult result = RunTool("ffprobe", {"-v", "error", "-print_format", "json", "-show_format",
                                                "-show_streams", QString::fromStdString(path)});
  if (result.exitCode != 0) return std::nullopt;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(result.output)).object();
  MediaProbe probe;
  probe.duration = root["format"].toObject()["duration"].toString().toDouble();
  for (const QJsonValue& value : root["streams"].toArray()) {
    const QJsonObject stream = value.toObject();
    const QString type = stream["codec_type"].toString();
    if (type == "audio" && probe.audioCodec.empty()) {
      probe.audioCodec = stream["codec_name"].toString().toStdString();
      probe.audioProfile = stream["profile"].toString().toStdString();
      probe.audioChannels = stream["channels"].toInt();
    }
    if (type != "video" || !probe.codec.empty()) continue;
    probe.codec = stream["codec_name"].toString().toStdString();
    probe.profile = stream["profile"].toString().toStdString();
    probe.level = stream["level"].toInt();
    probe.tag = stream["codec_tag_string"].toString().toStdString();
    probe.pixelFormat = stream["pix_fmt"].toString().toStdString();
    probe.width = stream["width"].toInt();
    probe.height = stream["height"].toInt();
    const double sampleAspect = Ratio(stream["sample_aspect_ratio"].toString());
    // An absent or unknown ratio ("0:1") counts as square pixels, which keeps DisplayedAspect from
    // becoming 0.
    probe.sampleAspect = sampleAspect > 0 ? sampleAspect : 1;
    probe.frameRate = Ratio(stream["avg_frame_rate"].toString());
    for (const QJsonValue& sideData : stream["side_data_list"].toArray()) {
      if (sideData.toObject().contains("rotation")) probe.rotation = sideData.toObject()["rotation"].toInt();
    }
  }
  return probe;
}

}  // namespace vantreo::test
