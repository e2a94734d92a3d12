#include "core/media/source_format.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/media/encoder_report.h"
#include "core/media/media_info.h"
#include "core/text/numbers.h"

// How the stream lines are read, in every encoder's layout:
//
//   Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, top first), 720x576
//          [SAR 16:15 DAR 4:3], 5386 kb/s, 25 fps, ...
//   Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, 5.1(side), fltp, 384 kb/s
//
// The text behind "Video: " or "Audio: " splits at the commas that stand
// outside parentheses and brackets. The first field is the codec, then in
// parentheses its profile and its tag ("tag / 0xHEX"), either of them may be
// missing. The video's second field is the pixel format, its parentheses
// holding the field order when the picture is interlaced. The pixel aspect is
// the first "SAR a:b" (older encoders: "PAR a:b"). The audio's channel layout
// is the field behind the sample rate. No line of a "Metadata:" block is
// read: a tag's value may hold lines shaped like these.

namespace vantreo {
namespace {

constexpr size_t kNone = std::string_view::npos;

std::vector<std::string_view> TopLevelFields(std::string_view text) {
  std::vector<std::string_view> fields;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  fields.push_back(text.substr(start));
  for (std::string_view& field : fields) {
    const size_t first = field.find_first_not_of(' ');
    field = first == kNone ? std::string_view() : field.substr(first);
  }
  return fields;
}

struct Codec {
  std::string name;
  std::string profile;
  std::string tag;
};

// The marks the encoder puts behind a stream's formats, "(default)".
bool IsDisposition(std::string_view group) {
  constexpr std::string_view kMarks[] = {"default", "dub", "original", "comment", "lyrics", "karaoke", "forced",
                                         "hearing impaired", "visual impaired", "clean effects", "attached pic",
                                         "timed thumbnails", "captions", "descriptions", "metadata", "dependent",
                                         "still image"};
  return std::find(std::begin(kMarks), std::end(kMarks), group) != std::end(kMarks);
}

// "h264 (High) (avc1 / 0x31637661)": the name, then parenthesised groups.
Codec ReadCodec(std::string_view field) {
  Codec codec;
  codec.name = std::string(field.substr(0, field.find_first_of(" (")));
  for (size_t open = field.find('('); open != kNone; open = field.find('(', open + 1)) {
    const size_t close = field.find(')', open);
    if (close == kNone) break;
    const std::string_view group = field.substr(open + 1, close - open - 1);
    const size_t slash = group.find(" / ");
    if (slash != kNone)
      codec.tag = std::string(group.substr(0, slash));
    else if (codec.profile.empty() && !IsDisposition(group))
      codec.profile = std::string(group);
    open = close;
  }
  return codec;
}

std::string_view StreamText(std::string_view line, std::string_view kind) {
  const size_t pos = line.find(kind);
  return pos == kNone ? std::string_view() : line.substr(pos + kind.size());
}

bool Ends(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The whole number at the start of text; 0 for none, or for one no stream
// could have.
int WholeOf(std::string_view text) {
  const double value = LeadingNumber(text);
  return value >= 0 && value < 1e9 ? static_cast<int>(std::lround(value)) : 0;
}

// "a:b" behind the first "SAR " (or "PAR ") of the line.
void ReadAspect(std::string_view line, SourceFormat& format) {
  size_t pos = line.find("SAR ");
  if (pos == kNone) pos = line.find("PAR ");
  if (pos == kNone) return;
  const std::string_view ratio = line.substr(pos + 4);
  const size_t colon = ratio.find(':');
  if (colon == kNone) return;
  const double width = LeadingNumber(ratio.substr(0, colon));
  const double height = LeadingNumber(ratio.substr(colon + 1));
  // "SAR 0:1" means unknown; nonsense is no aspect either.
  if (width < 1 || height < 1 || width > 1e6 || height > 1e6) return;
  format.aspectWidth = static_cast<int>(width);
  format.aspectHeight = static_cast<int>(height);
}

// The colour tags among the details of the pixel format: "tv" or "pc", then
// "space/primaries/transfer", or one name where the three are the same.
void ReadColour(std::string_view details, SourceFormat& format) {
  constexpr std::string_view kSameThree[] = {"bt709", "smpte170m", "smpte240m", "bt470bg"};
  for (const std::string_view item : TopLevelFields(details)) {
    if (item == "tv" || item == "pc") {
      format.colorRange = std::string(item);
      continue;
    }
    const size_t first = item.find('/');
    const size_t second = first == kNone ? kNone : item.find('/', first + 1);
    if (second != kNone && item.find('/', second + 1) == kNone) {
      format.colorSpace = std::string(item.substr(0, first));
      format.colorPrimaries = std::string(item.substr(first + 1, second - first - 1));
      format.colorTransfer = std::string(item.substr(second + 1));
    } else if (std::find(std::begin(kSameThree), std::end(kSameThree), item) != std::end(kSameThree)) {
      format.colorSpace = format.colorPrimaries = format.colorTransfer = std::string(item);
    }
  }
}

void ReadVideo(std::string_view line, SourceFormat& format) {
  const std::vector<std::string_view> fields = TopLevelFields(StreamText(line, "Video: "));
  const Codec codec = ReadCodec(fields[0]);
  format.videoCodec = codec.name;
  format.videoProfile = codec.profile;
  format.codecTag = codec.tag;
  if (fields.size() > 1) {
    const std::string_view pixels = fields[1];
    const size_t open = pixels.find('(');
    format.pixelFormat = std::string(pixels.substr(0, open));
    if (open != kNone) {
      const std::string_view details = pixels.substr(open);
      format.interlaced = details.find("top first") != kNone || details.find("bottom first") != kNone ||
                          details.find("coded first") != kNone;
      const size_t close = details.rfind(')');
      ReadColour(details.substr(1, close == kNone ? kNone : close - 1), format);
    }
  }
  for (const std::string_view field : fields) {
    if (Ends(field, " kb/s")) {
      format.bitRateKbps = WholeOf(field);
      break;
    }
  }
  ReadAspect(line, format);
}

int Channels(std::string_view layout) {
  if (layout.substr(0, 4) == "mono") return 1;
  if (layout.substr(0, 6) == "stereo") return 2;
  // "5.1(side)", "7.1": the main channels and the low-frequency ones.
  const size_t point = layout.find('.');
  if (point != kNone && point > 0 && point + 1 < layout.size() && IsDigit(layout[0]) && IsDigit(layout[point + 1]))
    return WholeOf(layout.substr(0, point)) + WholeOf(layout.substr(point + 1));
  // "3 channels"
  if (!layout.empty() && IsDigit(layout[0]) && layout.find(" channels") != kNone) return WholeOf(layout);
  return 0;
}

// The channels of an audio stream: the field behind the sample rate.
int AudioChannels(const std::vector<std::string_view>& fields) {
  for (size_t i = 1; i + 1 < fields.size(); ++i)
    if (Ends(fields[i], " Hz")) return Channels(fields[i + 1]);
  return 0;
}

// The streams of the first input: its stream lines, outside tag blocks and
// before the descriptions of outputs.
std::vector<SourceStream> ReadStreams(std::string_view report) {
  std::vector<SourceStream> streams;
  int counts[6] = {};
  for (size_t at = 0; at < report.size();) {
    const size_t end = std::min(report.find_first_of("\r\n", at), report.size());
    const std::string_view line = report.substr(at, end - at);
    if (EndsInputs(line)) break;
    const std::optional<StreamLineHead> head = ReadStreamLine(line);
    at = end + 1;
    if (!head || head->input != 0) continue;
    const std::vector<std::string_view> fields = TopLevelFields(head->rest);
    const Codec codec = ReadCodec(fields[0]);
    SourceStream stream;
    stream.kind = head->kind;
    stream.number = head->number;
    stream.indexOfKind = counts[static_cast<int>(head->kind)]++;
    stream.language = head->language == "und" ? std::string() : head->language;
    stream.codec = codec.name;
    stream.profile = codec.profile;
    if (head->kind == StreamKind::Audio) stream.channels = AudioChannels(fields);
    stream.isDefault = head->rest.find("(default)") != kNone;
    stream.forced = head->rest.find("(forced)") != kNone;
    stream.attachedPicture = head->rest.find("(attached pic)") != kNone;
    streams.push_back(std::move(stream));
  }
  return streams;
}

// The first audio stream of the report.
void ReadAudio(SourceFormat& format) {
  for (const SourceStream& stream : format.streams) {
    if (stream.kind != StreamKind::Audio) continue;
    format.hasAudio = true;
    format.audioCodec = stream.codec;
    format.audioProfile = stream.profile;
    format.audioChannels = stream.channels;
    return;
  }
}

// "bitrate: N kb/s" on the duration line: the whole file's rate.
int FileKbps(std::string_view report) {
  const size_t pos = report.find("bitrate: ");
  if (pos == kNone) return 0;
  const std::string_view rest = report.substr(pos + 9);
  const size_t end = rest.find_first_of("\r\n");
  return Ends(rest.substr(0, end), " kb/s") ? WholeOf(rest) : 0;
}

}  // namespace

std::optional<SourceFormat> ParseSourceFormat(std::string_view report) {
  const std::string described = WithoutTags(report);
  const std::string line = VideoStreamLine(described);
  if (line.empty()) return std::nullopt;
  SourceFormat format;
  ReadVideo(line, format);
  if (format.bitRateKbps == 0) format.bitRateKbps = FileKbps(described);
  format.streams = ReadStreams(described);
  ReadAudio(format);
  return format;
}

bool IsHdr(const SourceFormat& format) {
  return format.colorTransfer == "smpte2084" || format.colorTransfer == "arib-std-b67";
}

}  // namespace vantreo
