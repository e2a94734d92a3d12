#include "registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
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
// A registration holds the lock for milliseconds; a holder that keeps it
// longer (a stopped process, a hand-held lock) must not stop the caller's
// start for good.
constexpr std::chrono::milliseconds kLockWaitLimit{3000};
constexpr std::chrono::milliseconds kLockPollMax{50};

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

enum class Locking { Locked, Busy, Failed };

// Takes the exclusive lock, waiting at most kLockWaitLimit. Polled rather
// than waited for in flock, so that no signal or timer of the host's is needed.
Locking LockWithin(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Locking::Locked;
    if (errno != EWOULDBLOCK && errno != EINTR) return Locking::Failed;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Locking::Busy;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLockPollMax);
  }
}

// Holds back the signals that end a program (logout, Ctrl+C, a closed
// terminal) on the calling thread for the scope, so that a host ending at
// one does not leave a half-written temporary beside the registry; the
// signal arrives as the scope ends.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, number);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;
  ~TerminationSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

bool ReplaceAtomically(const std::string& path, std::string_view text) {
  const TerminationSignalsHeld held;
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
  switch (LockWithin(lock.get())) {
    case Locking::Locked: break;
    case Locking::Busy: return TICKLET_E_REGISTRY_BUSY;
    case Locking::Failed: return TICKLET_E_REGISTRY_WRITE;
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
