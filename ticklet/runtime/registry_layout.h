#pragma once
// The sections and keys of the component registry, shared by registration
// and creation.

#include <string>
#include <string_view>

#include "guid_text.h"

namespace ticklet {

inline constexpr std::string_view kClassPrefix = "Class ";
inline constexpr std::string_view kProgIdPrefix = "ProgID ";
inline constexpr std::string_view kTypeLibPrefix = "TypeLib ";
inline constexpr std::string_view kInterfacePrefix = "Interface ";

// [Class {clsid}]: Name, ProgID, Library, TypeLib, Version.
inline std::string ClassSection(std::string_view classIdText) {
  return std::string(kClassPrefix) + std::string(classIdText);
}
inline std::string ClassSection(const TickletGuid& classId) { return ClassSection(GuidText(classId)); }
// [ProgID name]: Class.
inline std::string ProgIdSection(std::string_view progId) { return std::string(kProgIdPrefix) + std::string(progId); }
// [TypeLib {libid} major.minor]: Name, Locale, Library.
inline std::string TypeLibSection(std::string_view typeLibIdText, std::string_view version) {
  return std::string(kTypeLibPrefix) + std::string(typeLibIdText) + " " + std::string(version);
}
inline std::string TypeLibSection(const TickletGuid& typeLibId, std::string_view version) {
  return TypeLibSection(GuidText(typeLibId), version);
}
// [Interface {iid}]: Name, TypeLib, Version.
inline std::string InterfaceSection(const TickletGuid& iid) { return std::string(kInterfacePrefix) + GuidText(iid); }

inline constexpr std::string_view kKeyName = "Name";
inline constexpr std::string_view kKeyProgId = "ProgID";
inline constexpr std::string_view kKeyLibrary = "Library";
inline constexpr std::string_view kKeyTypeLib = "TypeLib";
inline constexpr std::string_view kKeyVersion = "Version";
inline constexpr std::string_view kKeyLocale = "Locale";
inline constexpr std::string_view kKeyClass = "Class";

}  // namespace ticklet
