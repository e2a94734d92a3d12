// The checksums against the values their definitions give.

#include "core/text/checksums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vantreo {
namespace {

// Checks the CRC-32 and 64-bit FNV-1a functions against fixed values, then shows that the CRC
// notices small damage to a record. The table type below feeds one text to both functions.
struct ChecksumCase {
  const char* name;
  // A std::string and not a C string, because one case holds a zero byte that would otherwise end
  // the text.
  std::string bytes;
  std::uint32_t crc;
  std::uint64_t fnv;
};

TEST(Checksums, GiveTheKnownValues) {
  const ChecksumCase cases[] = {
      {"nothing", "", 0x00000000, 0xCBF29CE484222325},
      {"one letter", "a", 0xE8B7BE43, 0xAF63DC4C8601EC8C},
      {"the check string", "123456789", 0xCBF43926, 0x06D5573923C6CDFC},
      {"a zero byte and a high one", std::string("\0\xff", 2), 0x6CDBFD72, 0x0831C907B4EA2B60},
  };
  for (const ChecksumCase& c : cases) {
    EXPECT_EQ(Crc32(c.bytes), c.crc) << c.name;
    EXPECT_EQ(Fnv1a64(c.bytes), c.fnv) << c.name;
  }
}

TEST(Checksums, OneByteChangedChangesTheCrc) {
  std::string record = "done converted 1048576 1735948800123456789 trip/clip.mkv";
  const std::uint32_t whole = Crc32(record);
  for (std::size_t i = 0; i < record.size(); ++i) {
    std::string changed = record;
    // Flipping the lowest bit always yields a different byte, "0" becoming "1" for instance, so no
    // round compares the record with itself.
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    EXPECT_NE(Crc32(changed), whole) << i;
  }
  // A record that lost its last byte must be noticed as well.
  EXPECT_NE(Crc32(record.substr(0, record.size() - 1)), whole);
}

}  // namespace
}  // namespace vantreo
