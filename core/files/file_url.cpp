/*
 * Builds the address one byte at a time, so a multi-byte character becomes several escapes.
 */
#include "core/files/file_url.h"

namespace vantreo {
namespace {

bool KeptAsItIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string FileUrl(std::string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char byte : path) {
    // Where char is signed, a byte such as 0xC3 would give a negative index below; unsigned, it
    // gives "%C3".
    const auto c = static_cast<unsigned char>(byte);
    if (KeptAsItIs(c)) {
      url += byte;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

}  // namespace vantreo
