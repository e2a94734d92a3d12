#include "platform/console_output.h"

#include <unistd.h>

#include <cstdio>

namespace vantreo {

void StandardError::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool StandardError::IsTerminal() { return isatty(STDERR_FILENO) == 1; }

void StandardOutput::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool StandardOutput::IsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace vantreo
