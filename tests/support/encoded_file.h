#pragma once
// What a fake encoder writes: a whole MP4, five seconds long (the length the
// information reports of the fake batches give) unless told otherwise, told
// apart by a tag in a last "free" box, which a player skips.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace vantreo::test {

inline std::string EncodedFile(const std::string& tag = "encoded", double seconds = 5) {
  std::ifstream file(std::string(VANTREO_FIXTURES_DIR) + "/output/five_seconds.mp4", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The movie header (version 0, time scale 1000): its duration field.
  const std::size_t header = bytes.find("mvhd");
  if (header != std::string::npos && header + 24 <= bytes.size()) {
    const auto units = static_cast<std::uint32_t>(seconds * 1000 + 0.5);
    for (int i = 0; i < 4; ++i) bytes[header + 20 + i] = static_cast<char>(units >> (24 - 8 * i));
  }
  const std::size_t size = tag.size() + 8;
  bytes += std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                       static_cast<char>(size)};
  return bytes + "free" + tag;
}

}  // namespace vantreo::test
