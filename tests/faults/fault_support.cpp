/*
 * Looks at the system from outside the program under test and prepares the places it runs in. The
 * process queries share one snapshot routine that reads /proc and differ only in their filter, so
 * each call sees the state at that moment and callers poll to wait for a change. A static object
 * points the user folders at a temporary directory before main starts, and SettingsFile relies on
 * the variable it sets. SmallFilesystem ties a mount to the lifetime of an object and keeps the
 * reason when mounting fails.
 */
#include "fault_support.h"

#include <QCoreApplication>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vantreo::test {
namespace {

struct ProcessInfo {
  int pid = 0;
  int parent = 0;
  std::string name;
  std::string commandLine;  // arguments joined by blanks
};

// Reads to the end of the stream without asking for a size, since files in /proc report a size of
// zero. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<ProcessInfo> Processes() {
  std::vector<ProcessInfo> processes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    // Process folders have purely numeric names; entries such as "self" or "meminfo" are skipped.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadAll(entry.path() / "stat");
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const auto open = stat.find('('), close = stat.rfind(')');
    // A process may end between the listing and the read. Its stat text is then empty, no
    // parenthesis is found, and the entry is dropped.
    if (open == std::string::npos || close == std::string::npos) continue;
    ProcessInfo info;
    info.pid = std::atoi(pid.c_str());
    info.name = stat.substr(open + 1, close - open - 1);
    // Parsing resumes after the last parenthesis. From "42 (a) b) S 7 ..." the name is "a) b", the
    // state "S" and the parent 7.
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    rest >> state >> info.parent;
    info.commandLine = ReadAll(entry.path() / "cmdline");
    // The kernel separates arguments with zero bytes; blanks let a plain text search run across
    // the whole line.
    for (char& c : info.commandLine)
      if (c == '\0') c = ' ';
    processes.push_back(info);
  }
  return processes;
}

// The program under test keeps its settings and its component registry in
// folders of this test run; set before the QApplication exists.
class IsolatedUserFolders {
 public:
  IsolatedUserFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantreo-faults-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  }
  ~IsolatedUserFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};
// Construction happens during static initialization and destruction at normal exit, so the folders
// last for the whole test run and are shared by its tests.
const IsolatedUserFolders kUserFolders;

}  // namespace

// The name comes from stat, which a killed but unreaped process still has, so such a child is
// counted until it is reaped.
std::vector<int> EncoderChildPids() {
  std::vector<int> pids;
  for (const ProcessInfo& process : Processes())
    if (process.parent == getpid() && process.name == "ffmpeg") pids.push_back(process.pid);
  return pids;
}

// This process is left out because its own arguments could hold the text. An empty text would
// match every other process.
std::vector<int> ProcessesMentioning(const std::string& text) {
  std::vector<int> pids;
  for (const ProcessInfo& process : Processes())
    if (process.pid != getpid() && process.commandLine.find(text) != std::string::npos) pids.push_back(process.pid);
  return pids;
}

std::vector<std::string> TemporaryOutputsBelow(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  // Advancing through increment(error) avoids the exception that ++ may throw when a folder cannot
  // be read. A missing folder gives an empty list, and a later error ends the walk with what was
  // found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() == ".part") found.push_back(it->path().string());
  }
  return found;
}

SmallFilesystem::SmallFilesystem(const std::filesystem::path& mountPoint, const std::string& size)
    : mountPoint_(mountPoint) {
  std::filesystem::create_directories(mountPoint_);
  const std::string options = "size=" + size + ",mode=0755";
  // errno is read straight after the failed call, before another library call can change it.
  if (mount("vantreo-test", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    error_ = std::strerror(errno);
  }
}

SmallFilesystem::~SmallFilesystem() {
  // MNT_DETACH takes the mount out of the tree even while a process still has files open on it.
  // Nothing is unmounted if the mount was not made.
  if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
}

std::string PrepareProgramFolder() {
  const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
  // Overwriting restores the delivered file after a test that put its own language file here.
  std::filesystem::copy_file(VANTREO_BIN_DIR "/Languages", folder / "Languages",
                             std::filesystem::copy_options::overwrite_existing);
  for (const char* library : {"libTicklet.so", "libTickletRuntime.so"}) {
    std::error_code ignored;
    // create_symlink fails on an existing name, so a link from an earlier call goes first.
    // Removing a link leaves its target alone.
    std::filesystem::remove(folder / library, ignored);
    std::filesystem::create_symlink(std::filesystem::path(VANTREO_BIN_DIR) / library, folder / library);
  }
  return folder.string();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before the caller continues.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::filesystem::path SettingsFile() {
  // Needs XDG_CONFIG_HOME to be set, which kUserFolders does; a path cannot be built from the null
  // pointer getenv would otherwise return.
  return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Vantreo" / "Vantreo.ini";
}

}  // namespace vantreo::test
