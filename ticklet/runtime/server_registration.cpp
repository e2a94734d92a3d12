// Writes and removes the registry entries of a component library's class.

#include <cstdio>
#include <string>
#include <string_view>

#include "registry_file.h"
#include "registry_gone_libraries.h"
#include "registry_layout.h"
#include "ticklet/runtime.h"

namespace ticklet {
namespace {

// A name that becomes a section name must stay on its line.
bool IsSectionName(const char* text) {
  if (!text || !*text) return false;
  // FormatRegistry does not escape section names, so a line feed here would split the header and
  // make the next read fail.
  return std::string_view(text).find_first_of("\r\n") == std::string_view::npos;
}

bool IsValid(const TickletServerInfo* info) {
  // The order matters: info is tested before its fields are read. Strings other than the ProgID
  // may hold line breaks, since values are escaped. The library path must be absolute, as a
  // relative one would depend on the reader's current folder. A null interfaces pointer is
  // accepted when the count is 0.
  if (!info || !IsSectionName(info->progId) || !info->className || !info->typeLibName || !info->libraryPath ||
      info->libraryPath[0] != '/' || (info->interfaceCount > 0 && !info->interfaces)) {
    return false;
  }
  for (std::size_t i = 0; i < info->interfaceCount; ++i) {
    if (!info->interfaces[i].name) return false;
  }
  return true;
}

// Major 1 and minor 10 give "1.10". The text is part of the TypeLib section's name, so
// unregistering must pass the same numbers to find it.
std::string VersionText(const TickletServerInfo& info) {
  return std::to_string(info.typeLibMajor) + "." + std::to_string(info.typeLibMinor);
}

// Lower-case hexadecimal without a prefix: 1033 becomes "409". Eight digits and the terminator fit
// the buffer.
std::string LocaleText(uint32_t locale) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(locale));
  return text;
}

// The sections refer to each other by value: ProgID names the class, and the class and each
// interface carry the library id and version that together form the TypeLib section's name.
// PutSection merges, so registering again updates the entries in place.
void PutEntries(Registry& registry, const TickletServerInfo& info) {
  const std::string classId = GuidText(info.classId);
  const std::string typeLibId = GuidText(info.typeLibId);
  const std::string version = VersionText(info);
  PutSection(registry, {ClassSection(info.classId),
                        {{std::string(kKeyName), info.className},
                         {std::string(kKeyProgId), info.progId},
                         {std::string(kKeyLibrary), info.libraryPath},
                         {std::string(kKeyTypeLib), typeLibId},
                         {std::string(kKeyVersion), version}}});
  // A ProgID already registered for another class now leads to this one.
  PutSection(registry, {ProgIdSection(info.progId), {{std::string(kKeyClass), classId}}});
  PutSection(registry, {TypeLibSection(info.typeLibId, version),
                        {{std::string(kKeyName), info.typeLibName},
                         {std::string(kKeyLocale), LocaleText(info.typeLibLocale)},
                         {std::string(kKeyLibrary), info.libraryPath}}});
  for (std::size_t i = 0; i < info.interfaceCount; ++i) {
    PutSection(registry, {InterfaceSection(info.interfaces[i].iid),
                          {{std::string(kKeyName), info.interfaces[i].name},
                           {std::string(kKeyTypeLib), typeLibId},
                           {std::string(kKeyVersion), version}}});
  }
}

void RemoveEntries(Registry& registry, const TickletServerInfo& info) {
  RemoveSection(registry, ClassSection(info.classId));
  // The ProgID may have been taken over by another class since; that entry stays.
  const std::string progIdSection = ProgIdSection(info.progId);
  // A missing section or key gives an empty optional, which equals no string, so nothing is
  // removed then.
  if (FindValue(registry, progIdSection, kKeyClass) == GuidText(info.classId)) RemoveSection(registry, progIdSection);
  // Other versions of the same type library have their own sections and stay.
  RemoveSection(registry, TypeLibSection(info.typeLibId, VersionText(info)));
  for (std::size_t i = 0; i < info.interfaceCount; ++i) {
    RemoveSection(registry, InterfaceSection(info.interfaces[i].iid));
  }
}

}  // namespace
}  // namespace ticklet

extern "C" {

TickletResult TickletRegisterServer(const TickletServerInfo* info) {
  try {
    if (!ticklet::IsValid(info)) return TICKLET_E_POINTER;
    // The library's own entries first: when it has moved, its sections take
    // the new path in place (with their comments and keys) instead of going
    // out with the entries of gone libraries.
    return ticklet::UpdateRegistryFile([info](ticklet::Registry& registry) {
      ticklet::PutEntries(registry, *info);
      ticklet::RemoveEntriesOfGoneLibraries(registry);
    });
  } catch (...) {
    return TICKLET_E_FAIL;
  }
}

// Needs the same complete info as registering, since IsValid checks it alike. Entries that are
// already gone do not make it fail.
TickletResult TickletUnregisterServer(const TickletServerInfo* info) {
  try {
    if (!ticklet::IsValid(info)) return TICKLET_E_POINTER;
    return ticklet::UpdateRegistryFile(
        [info](ticklet::Registry& registry) { ticklet::RemoveEntries(registry, *info); });
  } catch (...) {
    return TICKLET_E_FAIL;
  }
}

}  // extern "C"
