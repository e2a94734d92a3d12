#pragma once
// The sections and keys of the component registry, shared by registration
// and creation.

#include <string>
#include <string_view>

#include "guid_text.h"

namespace ticklet {

// [Class {clsid}]: Name, ProgID, Library, TypeLib, Version.
inline std::string ClassSection(const TickletGuid& classId) { return "Class " + GuidText(classId); }
// [ProgID name]: Class.
inline std::string ProgIdSection(std::string_view progId) { return "ProgID " + std::string(progId); }
// [TypeLib {libid} major.minor]: Name, Locale, Library.
inline std::string TypeLibSection(const TickletGuid& typeLibId, std::string_view version) {
  return "TypeLib " + GuidText(typeLibId) + " " + std::string(version);
}
// [Interface {iid}]: Name, TypeLib, Version.
inline std::string InterfaceSection(const TickletGuid& iid) { return "Interface " + GuidText(iid); }

inline constexpr std::string_view kKeyName = "Name";
inline constexpr std::string_view kKeyProgId = "ProgID";
inline constexpr std::string_view kKeyLibrary = "Library";
inline constexpr std::string_view kKeyTypeLib = "TypeLib";
inline constexpr std::string_view kKeyVersion = "Version";
inline constexpr std::string_view kKeyLocale = "Locale";
inline constexpr std::string_view kKeyClass = "Class";

}  // namespace ticklet
