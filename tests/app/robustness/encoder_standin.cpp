// A stand-in for the encoder, copied as "ffmpeg" into a folder that comes
// first on PATH. It tells the information run ("ffmpeg -i SOURCE") from the
// encoding run and does with each what its environment says:
//
//   VANTREO_STANDIN_LOG     a file that gets one line per run: "info" or
//                           "encode" and the arguments
//   VANTREO_STANDIN_INFO    real          the real encoder answers
//                           report:PATH   prints the report in PATH, exits 1
//                           hang          never ends
//   VANTREO_STANDIN_ENCODE  real          the real encoder runs
//                           paced         the real encoder reads its source
//                                         at the source's own speed (-re):
//                                         the run lasts as long as the clip
//                           fail          exits 1 at once, writing nothing
//                           cut:BYTES     the real encoder runs; when it has
//                                         exited with 0, its output loses its
//                                         last BYTES bytes, and the stand-in
//                                         exits with 0 too
//                           ignore-term   ignores SIGTERM (and SIGPIPE, as
//                                         the real encoder does), writes a
//                                         little to its output and prints a
//                                         progress line every 100 ms without
//                                         end
//
// Without a setting the real encoder runs.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Log(bool information, int argc, char** argv) {
  const std::string path = Setting("VANTREO_STANDIN_LOG");
  if (path.empty()) return;
  std::string line = information ? "info" : "encode";
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  line += "\n";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  WriteAll(fd, line);
  close(fd);
}

[[noreturn]] void RunRealEncoder(char** argv) {
  execv(REAL_ENCODER, argv);
  std::perror("execv " REAL_ENCODER);
  _exit(127);
}

[[noreturn]] void RunPacedEncoder(int argc, char** argv) {
  std::vector<char*> arguments = {argv[0], const_cast<char*>("-re")};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  arguments.push_back(nullptr);
  RunRealEncoder(arguments.data());
}

// As an encoder that says it succeeded when the end of its file never
// reached the disk.
[[noreturn]] void EncodeAndCut(char** argv, const char* output, off_t bytes) {
  const pid_t encoder = fork();
  if (encoder == 0) RunRealEncoder(argv);
  int status = 0;
  while (waitpid(encoder, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
  struct stat written {};
  if (stat(output, &written) == 0 && written.st_size > bytes) {
    if (truncate(output, written.st_size - bytes) != 0) _exit(4);
  }
  _exit(0);
}

[[noreturn]] void SleepForever() {
  for (;;) pause();
}

[[noreturn]] void PrintReport(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) _exit(2);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    WriteAll(STDERR_FILENO, std::string_view(buffer, got));
  std::fclose(file);
  _exit(1);
}

[[noreturn]] void EncodeIgnoringTerm(const char* output) {
  signal(SIGTERM, SIG_IGN);
  // Otherwise the first progress line after the program stops reading would
  // end it, and only SIGKILL should.
  signal(SIGPIPE, SIG_IGN);
  if (std::FILE* file = std::fopen(output, "wb")) {
    std::fputs("not yet a video", file);
    std::fclose(file);
  }
  for (int frame = 1;; ++frame) {
    const int hundredths = frame * 4;
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame=%5d fps= 25 q=28.0 size=     %4dkB time=00:%02d:%02d.%02d bitrate= 300.0kbits/s "
                  "speed=1x    \r",
                  frame, frame, hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    WriteAll(STDERR_FILENO, line);
    usleep(100 * 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool information = argc == 3 && std::strcmp(argv[1], "-i") == 0;
  Log(information, argc, argv);
  const std::string mode = Setting(information ? "VANTREO_STANDIN_INFO" : "VANTREO_STANDIN_ENCODE");
  if (mode.empty() || mode == "real") RunRealEncoder(argv);
  if (information && mode == "hang") SleepForever();
  if (information && mode.rfind("report:", 0) == 0) PrintReport(mode.substr(7));
  if (!information && mode == "paced") RunPacedEncoder(argc, argv);
  if (!information && mode == "fail") return 1;
  if (!information && mode == "ignore-term" && argc > 1) EncodeIgnoringTerm(argv[argc - 1]);
  if (!information && mode.rfind("cut:", 0) == 0 && argc > 1)
    EncodeAndCut(argv, argv[argc - 1], std::atol(mode.c_str() + 4));
  std::fprintf(stderr, "encoder stand-in: unknown mode \"%s\"\n", mode.c_str());
  return 3;
}
