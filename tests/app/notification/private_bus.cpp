/*
 * Runs dbus-daemon as a child process and learns its address through a pipe. The constructor makes
 * a folder, writes the configuration there, forks, and reads the daemon's standard output up to
 * the first line end; a failure it detects on the way sets error_ and leaves address_ empty. The
 * destructor stops the daemon before it deletes the folder.
 */
#include "private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace vantreo::test {
namespace {

// The daemon prints its address at once; a loaded machine may take a while.
constexpr int kAddressCeilingMs = 60000;

std::string Configuration(const std::string& folder) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" + folder + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

PrivateBus::PrivateBus() {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("vantreo-bus-" + std::to_string(random()));
    // create_directory returns false for a folder that exists already, so a taken number leads to
    // another try.
    if (std::filesystem::create_directory(candidate)) folder_ = candidate.string();
  }
  if (folder_.empty()) {
    error_ = "no folder for the bus";
    return;
  }
  const std::string configuration = folder_ + "/bus.conf";
  // The temporary stream closes at the end of this statement, so the file is written out before
  // the daemon reads it.
  std::ofstream(configuration) << Configuration(folder_);
  const std::string configArgument = "--config-file=" + configuration;

  int addressPipe[2];
  if (pipe2(addressPipe, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  const pid_t parent = getpid();
  daemon_ = fork();
  if (daemon_ == 0) {
    // The bus goes with the test program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal will come; the changed parent id
    // shows it.
    if (getppid() != parent) _exit(127);
    dup2(addressPipe[1], STDOUT_FILENO);
    execlp("dbus-daemon", "dbus-daemon", configArgument.c_str(), "--print-address", "--nofork",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy of the write end open, a daemon that exits would give no end of file, and the
  // loop would run its full minute.
  close(addressPipe[1]);
  if (daemon_ < 0) {
    close(addressPipe[0]);
    error_ = "cannot fork";
    return;
  }
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAddressCeilingMs);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd wait{addressPipe[0], POLLIN, 0};
    // Waits of 100 ms let the loop look at the deadline; a timeout or an interrupted poll just
    // tries again.
    if (poll(&wait, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t count = read(addressPipe[0], buffer, sizeof buffer);
    if (count <= 0) break;
    line.append(buffer, static_cast<std::size_t>(count));
  }
  close(addressPipe[0]);
  if (line.find('\n') == std::string::npos) {
    error_ = "dbus-daemon gave no address (is the dbus-daemon package installed?)";
    return;
  }
  address_ = line.substr(0, line.find('\n'));
}

PrivateBus::~PrivateBus() {
  // daemon_ is -1 when no child was started, and kill(-1) would signal every process the user may
  // reach.
  if (daemon_ > 0) {
    kill(daemon_, SIGTERM);
    int status = 0;
    waitpid(daemon_, &status, 0);
  }
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace vantreo::test
