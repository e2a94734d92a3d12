#include "registry_gone_libraries.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "registry_layout.h"

namespace ticklet {
namespace {

std::optional<std::string> ValueOf(const RegistrySection& section, std::string_view key) {
  for (const auto& [name, value] : section.values) {
    if (!name.empty() && name == key) return value;
  }
  return std::nullopt;
}

bool IsGone(const std::string& path) {
  struct stat info {};
  return path.starts_with('/') && stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool NamesGoneLibrary(const RegistrySection& section) {
  if (!section.name.starts_with(kClassPrefix) && !section.name.starts_with(kTypeLibPrefix)) return false;
  const auto library = ValueOf(section, kKeyLibrary);
  return library && IsGone(*library);
}

// A ProgID of a removed class, or an interface of a removed type library.
bool RefersToRemoved(const RegistrySection& section, const std::set<std::string>& removed) {
  if (section.name.starts_with(kProgIdPrefix)) {
    const auto classId = ValueOf(section, kKeyClass);
    return classId && removed.count(ClassSection(*classId)) > 0;
  }
  if (section.name.starts_with(kInterfacePrefix)) {
    const auto typeLibId = ValueOf(section, kKeyTypeLib);
    const auto version = ValueOf(section, kKeyVersion);
    return typeLibId && version && removed.count(TypeLibSection(*typeLibId, *version)) > 0;
  }
  return false;
}

}  // namespace

void RemoveEntriesOfGoneLibraries(Registry& registry) {
  std::set<std::string> removed;
  for (const RegistrySection& section : registry.sections) {
    if (NamesGoneLibrary(section)) removed.insert(section.name);
  }
  if (removed.empty()) return;
  std::erase_if(registry.sections, [&removed](const RegistrySection& section) {
    return removed.count(section.name) > 0 || RefersToRemoved(section, removed);
  });
}

}  // namespace ticklet
