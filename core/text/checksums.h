#pragma once
// Checksums of byte strings: CRC-32 to tell a record written whole from one
// cut short or mixed with another, FNV-1a to name a file after a text.

#include <cstdint>
#include <string_view>

namespace vantreo {

// The CRC-32 of the bytes (the polynomial of zlib and PNG: "123456789"
// gives 0xCBF43926).
std::uint32_t Crc32(std::string_view bytes);

// The 64-bit FNV-1a hash of the bytes ("" gives 0xCBF29CE484222325).
std::uint64_t Fnv1a64(std::string_view bytes);

}  // namespace vantreo
