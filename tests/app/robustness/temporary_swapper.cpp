// Another local user of a shared destination folder (mode 0777, not sticky),
// run through setpriv as nobody: it watches the folder and, as soon as a
// temporary output (a hidden name ending in ".part") appears, moves it
// aside and puts its own entry in its place: a symbolic link to the victim
// for a file, a folder of its own holding such a link under the output's
// name for a folder. A program that reopened its temporary by name would
// then write into the victim.
//
//   temporary_swapper FOLDER VICTIM
//
// It prints "watching" once it watches, then one line per entry it
// swapped ("swapped file NAME", "swapped folder NAME") or could not
// ("missed NAME: why"), and runs until it is killed.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kSuffix = ".part";
constexpr std::string_view kOwn = ".swapper-";

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool IsTemporary(std::string_view name) {
  return name.starts_with('.') && name.ends_with(kSuffix) && !name.starts_with(kOwn);
}

// The output's name in a temporary's name ".NAME.XXXXXXXX.part" (or
// ".NAME.XXXXXXXX.PID.part"): up to the dot before the random letters.
std::string OutputNameOf(std::string_view name) {
  name.remove_prefix(1);
  name.remove_suffix(kSuffix.size());
  std::size_t dot = name.rfind('.');
  // A process id after the random letters.
  if (dot != std::string_view::npos && name.size() - dot - 1 != 8) dot = name.substr(0, dot).rfind('.');
  return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
}

void Swap(const std::string& folder, const std::string& name, const std::string& victim, int& count) {
  const std::string path = folder + "/" + name;
  struct stat status;
  // Its own entries, the lure it put in place included, it leaves alone.
  if (lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode) || status.st_uid == getuid()) return;
  const std::string aside = folder + "/" + std::string(kOwn) + "aside-" + std::to_string(++count);
  if (S_ISDIR(status.st_mode)) {
    // A folder of its own, ready with the link, takes the temporary folder's name.
    const std::string lure = folder + "/" + std::string(kOwn) + "lure-" + std::to_string(count);
    if (mkdir(lure.c_str(), 0777) != 0 || chmod(lure.c_str(), 0777) != 0 ||
        symlink(victim.c_str(), (lure + "/" + OutputNameOf(name)).c_str()) != 0)
      return Say("missed " + name + ": " + std::strerror(errno));
    if (rename(path.c_str(), aside.c_str()) != 0) return Say("missed " + name + ": " + std::strerror(errno));
    if (rename(lure.c_str(), path.c_str()) != 0) return Say("missed " + name + ": " + std::strerror(errno));
    return Say("swapped folder " + name);
  }
  if (rename(path.c_str(), aside.c_str()) != 0) return Say("missed " + name + ": " + std::strerror(errno));
  if (symlink(victim.c_str(), path.c_str()) != 0) return Say("missed " + name + ": " + std::strerror(errno));
  Say("swapped file " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: temporary_swapper FOLDER VICTIM\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string victim = argv[2];
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
    std::perror("inotify");
    return 1;
  }
  Say("watching");
  int count = 0;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(watch, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 1;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->len > 0 && IsTemporary(event->name)) Swap(folder, event->name, victim, count);
    }
  }
}
