#include "registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "registry_set_aside.h"

namespace ticklet {
namespace {

constexpr std::string_view kRegistryFolder = "/ticklet";
constexpr std::string_view kRegistryFile = "/registry.ini";
constexpr std::string_view kLockFile = "/registry.lock";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result || !result->pw_dir ||
      result->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return std::string(result->pw_dir) + "/.local/share";
}

std::optional<std::string> RegistryFolder() {
  const auto home = DataHome();
  if (!home) return std::nullopt;
  return *home + std::string(kRegistryFolder);
}

// Creates the folder and its missing parents.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ReplaceAtomically(const std::string& path, std::string_view text) {
  std::string temporary = path + ".XXXXXX";
  FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  const bool written = fchmod(fd.get(), kFileMode) == 0 && WriteAll(fd.get(), text) && fsync(fd.get()) == 0;
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> RegistryFilePath() {
  const auto folder = RegistryFolder();
  if (!folder) return std::nullopt;
  return *folder + std::string(kRegistryFile);
}

std::optional<Registry> ReadRegistryFile(const std::string& path) {
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? std::optional<Registry>(Registry{}) : std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return ParseRegistry(text);
}

TickletResult UpdateRegistryFile(const std::function<void(Registry&)>& edit) {
  const auto folder = RegistryFolder();
  if (!folder || !MakeFolders(*folder)) return TICKLET_E_REGISTRY_WRITE;
  const std::string lockPath = *folder + std::string(kLockFile);
  FileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode));
  if (lock.get() < 0) return TICKLET_E_REGISTRY_WRITE;
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return TICKLET_E_REGISTRY_WRITE;
  }
  // The lock is released when the descriptor closes.
  const std::string path = *folder + std::string(kRegistryFile);
  auto registry = ReadRegistryFile(path);
  if (!registry) {
    if (!SetAside(path)) return TICKLET_E_REGISTRY_WRITE;
    registry.emplace();
  }
  edit(*registry);
  return ReplaceAtomically(path, FormatRegistry(*registry)) ? TICKLET_S_OK : TICKLET_E_REGISTRY_WRITE;
}

}  // namespace ticklet
