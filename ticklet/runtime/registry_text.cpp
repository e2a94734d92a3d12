#include "registry_text.h"

#include <algorithm>
#include <set>

namespace ticklet {
namespace {

std::optional<std::string> Unescape(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      result += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': result += '\\'; break;
      case 'n': result += '\n'; break;
      case 'r': result += '\r'; break;
      default: return std::nullopt;
    }
  }
  return result;
}

std::string Escape(std::string_view text) {
  std::string result;
  for (const char c : text) {
    switch (c) {
      case '\\': result += "\\\\"; break;
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      default: result += c;
    }
  }
  return result;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::optional<Registry> ParseRegistry(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  Registry registry;
  std::set<std::string, std::less<>> sectionNames;
  std::set<std::string, std::less<>> keysOfSection;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlank(line)) continue;
    if (line.front() == '[') {
      if (line.size() < 3 || line.back() != ']') return std::nullopt;
      std::string name(line.substr(1, line.size() - 2));
      if (!sectionNames.insert(name).second) return std::nullopt;
      registry.push_back({std::move(name), {}});
      keysOfSection.clear();
      continue;
    }
    const std::size_t equals = line.find('=');
    if (registry.empty() || equals == 0 || equals == std::string_view::npos) return std::nullopt;
    std::string key(line.substr(0, equals));
    auto value = Unescape(line.substr(equals + 1));
    if (!value || !keysOfSection.insert(key).second) return std::nullopt;
    registry.back().values.emplace_back(std::move(key), std::move(*value));
  }
  return registry;
}

std::string FormatRegistry(const Registry& registry) {
  std::string text;
  for (const RegistrySection& section : registry) {
    if (!text.empty()) text += '\n';
    text += '[' + section.name + "]\n";
    for (const auto& [key, value] : section.values) text += key + '=' + Escape(value) + '\n';
  }
  return text;
}

const RegistrySection* FindSection(const Registry& registry, std::string_view name) {
  const auto found = std::find_if(registry.begin(), registry.end(),
                                  [name](const RegistrySection& section) { return section.name == name; });
  return found == registry.end() ? nullptr : &*found;
}

std::optional<std::string> FindValue(const Registry& registry, std::string_view section, std::string_view key) {
  const RegistrySection* found = FindSection(registry, section);
  if (!found) return std::nullopt;
  for (const auto& [name, value] : found->values) {
    if (name == key) return value;
  }
  return std::nullopt;
}

void PutSection(Registry& registry, RegistrySection section) {
  for (RegistrySection& existing : registry) {
    if (existing.name == section.name) {
      existing = std::move(section);
      return;
    }
  }
  registry.push_back(std::move(section));
}

void RemoveSection(Registry& registry, std::string_view name) {
  std::erase_if(registry, [name](const RegistrySection& section) { return section.name == name; });
}

}  // namespace ticklet
