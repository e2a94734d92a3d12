/*
 * Walks the top-level boxes of a file from header to header, keeps the payload of "moov" in memory
 * and takes the length of the first video track from it. The walk reaches the end of the file
 * before the index is parsed, so a box running past the end is reported even when the index is
 * sound. ChildBoxes splits the loaded bytes level by level and Find picks boxes by type. Box
 * offsets and type views refer to that one buffer, which must stay unchanged meanwhile.
 */
#include "core/media/mp4_file.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

namespace vantreo {
namespace {

constexpr std::uint64_t kHeaderBytes = 8;
constexpr std::uint64_t kLargeHeaderBytes = 16;
// The index of a small clip is a few kilobytes; one of hours of video a few
// megabytes. Anything larger is no index the encoder wrote.
constexpr std::uint64_t kLargestIndex = 256ull * 1024 * 1024;

// Big-endian, as MP4 stores its numbers: the bytes 0, 0, 1, 0 read as 256.
std::uint32_t Read32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

std::uint64_t Read64(const unsigned char* bytes) { return (std::uint64_t{Read32(bytes)} << 32) | Read32(bytes + 4); }

struct Box {
  std::string_view type;
  std::uint64_t begin = 0;  // of the payload, after the header
  std::uint64_t end = 0;    // one past the payload
};

// The boxes in data[begin, end); false when one runs past end.
bool ChildBoxes(const std::vector<unsigned char>& data, std::uint64_t begin, std::uint64_t end, std::vector<Box>& boxes) {
  while (begin < end) {
    if (end - begin < kHeaderBytes) return false;
    std::uint64_t size = Read32(&data[begin]);
    std::uint64_t header = kHeaderBytes;
    if (size == 1) {
      if (end - begin < kLargeHeaderBytes) return false;
      size = Read64(&data[begin + kHeaderBytes]);
      header = kLargeHeaderBytes;
    } else if (size == 0) {
      size = end - begin;
    }
    // A size below its own header could stop the loop from advancing or put the payload's end
    // before its begin. Comparing with what is left, instead of adding to begin, keeps a huge
    // 64-bit size from wrapping around.
    if (size < header || size > end - begin) return false;
    boxes.push_back({std::string_view(reinterpret_cast<const char*>(&data[begin + 4]), 4), begin + header, begin + size});
    begin += size;
  }
  return true;
}

const Box* Find(const std::vector<Box>& boxes, std::string_view type) {
  for (const Box& box : boxes)
    if (box.type == type) return &box;
  return nullptr;
}

// The duration in seconds of a movie header ("mvhd") or a media header
// ("mdhd"): both lay out time scale and duration alike (versions 0 and 1).
std::optional<double> HeaderDuration(const std::vector<unsigned char>& data, const Box& header) {
  if (header.end - header.begin < 4) return std::nullopt;
  const unsigned char* payload = &data[header.begin];
  const bool wide = payload[0] == 1;
  // Version 1 widens the two dates and the duration to 64 bits, which moves the time scale from
  // byte 12 to 20 and the end from 20 to 32. A scale of 600 and a duration of 1500 give 2.5
  // seconds.
  const std::uint64_t needed = wide ? 32 : 20;
  if (header.end - header.begin < needed) return std::nullopt;
  const std::uint32_t timescale = Read32(payload + (wide ? 20 : 12));
  const std::uint64_t duration = wide ? Read64(payload + 24) : Read32(payload + 16);
  if (timescale == 0) return std::nullopt;
  return static_cast<double>(duration) / timescale;
}

struct Track {
  bool video = false;             // its media handler is "vide"
  std::optional<double> seconds;  // from its media header
};

// Boxes that do not parse give a Track that is no video, which the caller passes over; a video
// track without a readable "mdhd" keeps seconds empty.
Track ReadTrack(const std::vector<unsigned char>& data, const Box& trak) {
  std::vector<Box> trackBoxes, mediaBoxes;
  if (!ChildBoxes(data, trak.begin, trak.end, trackBoxes)) return {};
  const Box* mdia = Find(trackBoxes, "mdia");
  if (!mdia || !ChildBoxes(data, mdia->begin, mdia->end, mediaBoxes)) return {};
  const Box* hdlr = Find(mediaBoxes, "hdlr");
  const Box* mdhd = Find(mediaBoxes, "mdhd");
  Track track;
  // The handler type follows four bytes of version and flags and four more, hence offset 8 and at
  // least 12 bytes.
  track.video = hdlr && hdlr->end - hdlr->begin >= 12 &&
                std::string_view(reinterpret_cast<const char*>(&data[hdlr->begin + 8]), 4) == "vide";
  if (mdhd) track.seconds = HeaderDuration(data, *mdhd);
  return track;
}

Mp4Reading Problem(Mp4Problem problem) { return {std::nullopt, problem}; }

}  // namespace

Mp4Reading ReadMp4File(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Problem(Mp4Problem::Unreadable);
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  if (length < 0) return Problem(Mp4Problem::Unreadable);
  const auto size = static_cast<std::uint64_t>(length);
  // Only the box headers of the top level are read, and the index whole.
  std::optional<std::vector<unsigned char>> index;
  bool first = true;
  for (std::uint64_t at = 0; at < size;) {
    unsigned char header[kLargeHeaderBytes] = {};
    // Near the end fewer than 16 bytes may be left, and asking for more would make the read fail
    // on a whole file.
    const std::uint64_t headerRead = std::min<std::uint64_t>(kLargeHeaderBytes, size - at);
    file.seekg(static_cast<std::streamoff>(at));
    if (!file.read(reinterpret_cast<char*>(header), static_cast<std::streamsize>(headerRead)))
      return Problem(Mp4Problem::Unreadable);
    if (headerRead < kHeaderBytes) return Problem(first ? Mp4Problem::NotMp4 : Mp4Problem::Cut);
    const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
    if (first && type != "ftyp") return Problem(Mp4Problem::NotMp4);
    first = false;
    std::uint64_t boxSize = Read32(header);
    std::uint64_t headerSize = kHeaderBytes;
    if (boxSize == 1) {
      if (headerRead < kLargeHeaderBytes) return Problem(Mp4Problem::Cut);
      boxSize = Read64(header + kHeaderBytes);
      headerSize = kLargeHeaderBytes;
    } else if (boxSize == 0) {
      boxSize = size - at;  // the last box runs to the end of the file
    }
    // With 100 bytes left, a box of 200 is cut. The lower bound also keeps the payload subtraction
    // below from wrapping.
    if (boxSize < headerSize || boxSize > size - at) return Problem(Mp4Problem::Cut);
    if (type == "moov") {
      const std::uint64_t payload = boxSize - headerSize;
      if (payload > kLargestIndex) return Problem(Mp4Problem::NoIndex);
      // A later "moov" replaces an earlier one.
      index.emplace(payload);
      file.seekg(static_cast<std::streamoff>(at + headerSize));
      if (!file.read(reinterpret_cast<char*>(index->data()), static_cast<std::streamsize>(payload)))
        return Problem(Mp4Problem::Unreadable);
    }
    at += boxSize;
  }
  // Still true only for an empty file, where the loop never ran.
  if (first) return Problem(Mp4Problem::NotMp4);
  if (!index) return Problem(Mp4Problem::NoIndex);
  std::vector<Box> boxes;
  if (!ChildBoxes(*index, 0, index->size(), boxes)) return Problem(Mp4Problem::NoIndex);
  const Box* mvhd = Find(boxes, "mvhd");
  // The movie header's duration has to be readable, but its value is not used; the track's own is
  // returned.
  if (!mvhd || !HeaderDuration(*index, *mvhd)) return Problem(Mp4Problem::NoIndex);
  for (const Box& box : boxes) {
    if (box.type != "trak") continue;
    const Track track = ReadTrack(*index, box);
    if (!track.video) continue;
    // The first video track decides: without a duration the reading ends here, and no later track
    // is tried.
    if (!track.seconds) return Problem(Mp4Problem::NoIndex);
    return {Mp4Summary{*track.seconds}, std::nullopt};
  }
  return Problem(Mp4Problem::NoVideo);
}

}  // namespace vantreo
