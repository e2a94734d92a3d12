// The encoder stand-in of output_flood_bench, copied as "ffmpeg" into a folder
// in front of PATH. The information run ("ffmpeg -i SOURCE") gets the report
// in OUTPUT_FLOOD_REPORT and exit status 1, as from the real encoder. The
// encoding run prints OUTPUT_FLOOD_BYTES bytes of warning lines to standard
// error as fast as it can, writes a small output and exits 0.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files/file_descriptor.h"

using vantreo::WriteAll;

namespace {

int PrintReport() {
  const char* path = std::getenv("OUTPUT_FLOOD_REPORT");
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return 2;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    WriteAll(STDERR_FILENO, std::string_view(buffer, got));
  std::fclose(file);
  return 1;
}

// About a megabyte of the warnings a damaged source makes a decoder print.
std::string WarningBlock() {
  static const char* const kWarnings[] = {
      "[mpeg4 @ 0x55d5c8a3c2c0] ac-tex damaged at %d %d\n",
      "[mpeg4 @ 0x55d5c8a3c2c0] Error at MB: %d\n",
      "[mp3float @ 0x55d5c8a41f00] Header missing\n",
      "[h264 @ 0x55d5c8a52a80] error while decoding MB %d %d, bytestream -5\n",
      "[aac @ 0x55d5c8a47740] Queue input is backward in time\n",
      "[mp4 @ 0x55d5c8a5e2c0] Non-monotonous DTS in output stream 0:1; previous: %d, current: %d; changing to %d.\n"};
  std::string block;
  for (int i = 0; block.size() < 1024 * 1024; ++i) {
    char line[200];
    const int n = std::snprintf(line, sizeof line, kWarnings[i % 6], i % 40, i % 30, i);
    block.append(line, static_cast<std::size_t>(n));
  }
  return block;
}

int Flood(const char* output) {
  const char* amount = std::getenv("OUTPUT_FLOOD_BYTES");
  unsigned long long left = amount ? std::strtoull(amount, nullptr, 10) : 0;
  const std::string block = WarningBlock();
  while (left > 0) {
    const std::size_t piece = left < block.size() ? static_cast<std::size_t>(left) : block.size();
    if (!WriteAll(STDERR_FILENO, std::string_view(block).substr(0, piece))) return 4;
    left -= piece;
  }
  const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteAll(fd, "an output of the flood")) return 5;
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "-i") == 0) return PrintReport();
  if (argc < 2) return 3;
  return Flood(argv[argc - 1]);
}
