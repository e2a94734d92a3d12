/*
 * Writes console text through C stdio, flushing after each write, and asks the system whether a
 * stream is a terminal and how wide it is.
 */
#include "platform/console_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantreo {

void StandardError::Write(std::string_view text) {
  if (broken_) return;
  const bool written = std::fwrite(text.data(), 1, text.size(), stderr) == text.size();
  // A buffered write can look complete and fail only at the flush, so either result sets broken_.
  if (std::fflush(stderr) != 0 || !written) broken_ = true;
}

bool StandardError::IsTerminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDERR_FILENO) == 1 && !(term && std::strcmp(term, "dumb") == 0);
}

std::size_t StandardError::Columns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void StandardOutput::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool StandardOutput::IsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace vantreo
