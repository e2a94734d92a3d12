/*
 * Keeps files until their identity has stayed the same for wait_. entries_ holds the current state
 * of each path, ends_ the ends of waits in the order they began, which is also the order they fall
 * due as all waits are equally long. A new wait leaves the old end in the queue; its outdated turn
 * makes Settle and NextEnd discard it. waiting_ counts entries with a turn that are not being
 * written.
 */
#include "core/watch/settling_files.h"

namespace vantreo {

void SettlingFiles::BeginWait(const std::string& path, Entry& entry, Clock::time_point now) {
  if (entry.writing || entry.turn == 0) ++waiting_;
  entry.writing = false;
  // Outdates earlier ends of this path: with a 3 s wait, closes at 0 s and 1 s leave ends at 3 s
  // and 4 s, and only the second counts.
  entry.turn = ++turns_;
  ends_.push_back(End{now + wait_, path, entry.turn});
}

void SettlingFiles::Erase(std::map<std::string, Entry>::iterator entry) {
  if (!entry->second.writing && entry->second.turn != 0) --waiting_;
  entries_.erase(entry);
}

void SettlingFiles::Closed(const std::string& path, const FileIdentity& identity, Clock::time_point now) {
  Entry& entry = entries_[path];
  entry.identity = identity;
  BeginWait(path, entry, now);
}

void SettlingFiles::Found(const std::string& path, const FileIdentity& identity, Clock::time_point now) {
  if (entries_.count(path)) return;
  Entry& entry = entries_[path];
  entry.identity = identity;
  BeginWait(path, entry, now);
}

void SettlingFiles::Writing(const std::string& path) {
  const auto [it, added] = entries_.try_emplace(path);
  if (!added && !it->second.writing && it->second.turn != 0) --waiting_;
  // Stops the wait without searching ends_; Found does not restart it, but Closed does.
  it->second.writing = true;
}

void SettlingFiles::Gone(const std::string& path) {
  if (!path.ends_with('/')) {
    const auto entry = entries_.find(path);
    if (entry != entries_.end()) Erase(entry);
    return;
  }
  // Paths with the same beginning are neighbours in the sorted map. it++ steps on before the erase
  // makes the old iterator invalid.
  for (auto it = entries_.lower_bound(path); it != entries_.end() && it->first.starts_with(path);) Erase(it++);
}

std::vector<SettlingFiles::Settled> SettlingFiles::Settle(Clock::time_point now, FileIdentities& identities) {
  std::vector<Settled> settled;
  while (!ends_.empty() && ends_.front().at <= now) {
    const End end = std::move(ends_.front());
    ends_.pop_front();
    const auto entry = entries_.find(end.path);
    if (entry == entries_.end() || entry->second.turn != end.turn || entry->second.writing) continue;
    const std::optional<FileIdentity> identity = identities.Identify(end.path);
    if (!identity) {
      Erase(entry);
    } else if (*identity != entry->second.identity) {
      entry->second.identity = *identity;
      BeginWait(end.path, entry->second, now);
    } else {
      settled.push_back(Settled{end.path, *identity});
      Erase(entry);
    }
  }
  return settled;
}

std::optional<SettlingFiles::Clock::time_point> SettlingFiles::NextEnd() {
  while (!ends_.empty()) {
    const auto entry = entries_.find(ends_.front().path);
    if (entry != entries_.end() && entry->second.turn == ends_.front().turn && !entry->second.writing)
      return ends_.front().at;
    ends_.pop_front();
  }
  return std::nullopt;
}

}  // namespace vantreo
