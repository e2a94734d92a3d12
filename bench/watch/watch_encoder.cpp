// The encoder's stand-in for watch_bench, copied as "ffmpeg" into a folder
// in front of PATH. The information run ("ffmpeg -i SOURCE") prints the real
// encoder's report of a one-second clip (the file WATCH_BENCH_REPORT names);
// the encoding run writes down when it began and for which source (a line
// "NANOSECONDS SOURCE" appended to WATCH_BENCH_LOG, the realtime clock),
// then copies the real encoder's MP4 of that clip (WATCH_BENCH_OUTPUT) to
// its output, the last argument, and says it is done.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/files/file_descriptor.h"

using vantreo::WriteAll;

namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool Copy(const std::string& from, int to) {
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  char buffer[65536];
  bool whole = true;
  for (ssize_t got; (got = read(source, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(got)))) {
      whole = false;
      break;
    }
  }
  close(source);
  return whole;
}

std::string InputOf(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-i") == 0) return argv[i + 1];
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "-i") == 0) {
    if (!Copy(Setting("WATCH_BENCH_REPORT"), STDERR_FILENO)) return 2;
    return 1;  // as the real encoder without an output
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::string line = std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) + " " +
                           InputOf(argc, argv) + "\n";
  const int log = open(Setting("WATCH_BENCH_LOG").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0 || !WriteAll(log, line)) return 2;
  close(log);
  const int output = open(argv[argc - 1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0 || !Copy(Setting("WATCH_BENCH_OUTPUT"), output)) return 3;
  close(output);
  WriteAll(STDERR_FILENO, "frame=   25 fps=0.0 q=-1.0 Lsize=      10kB time=00:00:01.00 bitrate=  80.0kbits/s\n");
  return 0;
}
