// A small program for the runner tests. Its arguments are steps run in order:
//   args          print every argument after it, hex-encoded, one "arg <hex>" line each, and exit 0
//   out:TEXT      write TEXT to standard output      err:TEXT   the same to standard error
//   hex:HEX       write the bytes HEX to standard output
//   lines:N       write N numbered lines to standard output
//   pause:MS      sleep MS milliseconds               pid        print "pid <own id>"
//   ticks:N       N times: print "tick", sleep 20 ms  stdin      read standard input, print "stdin <bytes read>"
//   self          print "self <path of this executable>"
//   child:MS      start a copy of this program that sleeps MS milliseconds; print "child <its id>"
//   ignore-term   ignore SIGTERM from now on
//   crash         end by SIGSEGV                      exit:N     exit with status N
// Output is written unbuffered, so every step reaches the reader as it happens.

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

void Write(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0xF];
  }
  return hex;
}

std::string Unhex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

void StartSleepingChild(const std::string& milliseconds) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string step = "pause:" + milliseconds;
    execl("/proc/self/exe", "runner_probe", step.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Write(STDOUT_FILENO, "child " + std::to_string(child) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view step = argv[i];
    const auto value = [&](std::string_view prefix) { return std::string(step.substr(prefix.size())); };
    if (step == "args") {
      for (int j = i + 1; j < argc; ++j) Write(STDOUT_FILENO, "arg " + Hex(argv[j]) + "\n");
      return 0;
    } else if (step.starts_with("out:")) {
      Write(STDOUT_FILENO, value("out:"));
    } else if (step.starts_with("err:")) {
      Write(STDERR_FILENO, value("err:"));
    } else if (step.starts_with("hex:")) {
      Write(STDOUT_FILENO, Unhex(value("hex:")));
    } else if (step.starts_with("lines:")) {
      const int count = std::atoi(value("lines:").c_str());
      for (int line = 0; line < count; ++line) Write(STDOUT_FILENO, "line " + std::to_string(line) + "\n");
    } else if (step.starts_with("pause:")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value("pause:").c_str())));
    } else if (step.starts_with("ticks:")) {
      const int count = std::atoi(value("ticks:").c_str());
      for (int tick = 0; tick < count; ++tick) {
        Write(STDOUT_FILENO, "tick\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    } else if (step == "stdin") {
      char byte = 0;
      Write(STDOUT_FILENO, "stdin " + std::to_string(read(STDIN_FILENO, &byte, 1)) + "\n");
    } else if (step == "self") {
      char path[4096] = {};
      const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
      Write(STDOUT_FILENO, "self " + std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0) + "\n");
    } else if (step == "pid") {
      Write(STDOUT_FILENO, "pid " + std::to_string(getpid()) + "\n");
    } else if (step.starts_with("child:")) {
      StartSleepingChild(value("child:"));
    } else if (step == "ignore-term") {
      signal(SIGTERM, SIG_IGN);
    } else if (step == "crash") {
      // Past any handler a sanitizer may have put in place.
      signal(SIGSEGV, SIG_DFL);
      raise(SIGSEGV);
    } else if (step.starts_with("exit:")) {
      return std::atoi(value("exit:").c_str());
    }
  }
  return 0;
}
