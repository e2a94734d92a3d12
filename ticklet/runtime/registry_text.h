#pragma once
// The text form of the component registry: sections "[name]" holding lines
// "key=value". Values escape "\" as "\\", LF as "\n" and CR as "\r", so any
// path fits on one line.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ticklet {

struct RegistrySection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;  // in file order
};

using Registry = std::vector<RegistrySection>;  // in file order

// Nothing when the text is malformed: a line that is neither blank, "[name]"
// nor "key=value", a value line before the first section, an empty name or
// key, a repeated section or key, a bad escape, or a NUL byte.
std::optional<Registry> ParseRegistry(std::string_view text);

std::string FormatRegistry(const Registry& registry);

const RegistrySection* FindSection(const Registry& registry, std::string_view name);

// The value of key in the section; nothing when either is missing.
std::optional<std::string> FindValue(const Registry& registry, std::string_view section, std::string_view key);

// Replaces the section of the same name in place, or appends it.
void PutSection(Registry& registry, RegistrySection section);

void RemoveSection(Registry& registry, std::string_view name);

}  // namespace ticklet
