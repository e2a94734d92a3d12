#pragma once
// What a fake encoder writes: a whole MP4, five seconds long (the length the
// information reports of the fake batches give) unless told otherwise, told
// apart by a tag in a last "free" box, which a player skips.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace vantreo::test {

// Writes seconds into the duration field of the version-0 header whose type
// stands at type: the movie's ("mvhd") or its video track's ("mdhd"), each
// in its own time scale.
inline void SetHeaderDuration(std::string& bytes, std::size_t type, double seconds) {
  if (type == std::string::npos || type + 24 > bytes.size()) return;
  std::uint32_t scale = 0;
  for (int i = 0; i < 4; ++i) scale = scale << 8 | static_cast<unsigned char>(bytes[type + 16 + i]);
  const auto units = static_cast<std::uint32_t>(seconds * scale + 0.5);
  for (int i = 0; i < 4; ++i) bytes[type + 20 + i] = static_cast<char>(units >> (24 - 8 * i));
}

inline std::string EncodedFile(const std::string& tag = "encoded", double seconds = 5) {
  std::ifstream file(std::string(VANTREO_FIXTURES_DIR) + "/output/five_seconds.mp4", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SetHeaderDuration(bytes, bytes.find("mvhd"), seconds);
  SetHeaderDuration(bytes, bytes.find("mdhd"), seconds);
  const std::size_t size = tag.size() + 8;
  bytes += std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                       static_cast<char>(size)};
  return bytes + "free" + tag;
}

}  // namespace vantreo::test
