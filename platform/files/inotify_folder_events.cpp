#include "platform/files/inotify_folder_events.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vantreo {
namespace {

// Files closed after writing or moved in, files written to, entries that go,
// folders made; never through a link, and only folders.
constexpr std::uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_DONT_FOLLOW | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr std::size_t kBufferBytes = 64 * 1024;

std::optional<FolderEvent::Kind> KindOf(std::uint32_t mask) {
  const bool folder = (mask & IN_ISDIR) != 0;
  if (mask & IN_Q_OVERFLOW) return FolderEvent::Kind::Lost;
  if (folder && (mask & (IN_CREATE | IN_MOVED_TO))) return FolderEvent::Kind::FolderAdded;
  if (mask & (IN_DELETE | IN_MOVED_FROM)) return FolderEvent::Kind::Gone;
  if (folder) return std::nullopt;
  if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) return FolderEvent::Kind::Closed;
  if (mask & IN_MODIFY) return FolderEvent::Kind::Writing;
  // A file made is written to (or closed) next; a link made has no events of its own.
  return std::nullopt;
}

}  // namespace

InotifyFolderEvents::InotifyFolderEvents(FolderEventsListener& listener) : listener_(listener) {
  descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Read(); });
}

InotifyFolderEvents::~InotifyFolderEvents() {
  notifier_.reset();
  if (descriptor_ >= 0) close(descriptor_);
}

bool InotifyFolderEvents::Watch(const std::string& folder) {
  if (descriptor_ < 0) return false;
  // Without its final "/", which would lead the system through a link.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A folder watched already keeps its descriptor, under the path it has now.
  const int watch = inotify_add_watch(descriptor_, path.c_str(), kMask);
  if (watch < 0) return false;
  folders_[watch] = folder;
  return true;
}

void InotifyFolderEvents::Forget(const std::string& folder) {
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (it->second.starts_with(folder)) {
      inotify_rm_watch(descriptor_, it->first);
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
}

void InotifyFolderEvents::Read() {
  std::vector<FolderEvent> events;
  alignas(inotify_event) char buffer[kBufferBytes];
  for (;;) {
    const ssize_t got = read(descriptor_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_IGNORED) {
        folders_.erase(event->wd);
        continue;
      }
      const std::optional<FolderEvent::Kind> kind = KindOf(event->mask);
      if (!kind) continue;
      if (*kind == FolderEvent::Kind::Lost) {
        events.push_back(FolderEvent{*kind, {}});
        continue;
      }
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end() || event->len == 0) continue;
      std::string path = folder->second + event->name;
      if (event->mask & IN_ISDIR) path += '/';
      // A folder moved away keeps its watches, which would name it wrongly.
      if (*kind == FolderEvent::Kind::Gone && (event->mask & IN_ISDIR)) Forget(path);
      events.push_back(FolderEvent{*kind, std::move(path)});
    }
  }
  if (!events.empty()) listener_.FolderChanged(events);
}

}  // namespace vantreo
