/*
 * Converts between the registry's text form and a Registry, and looks up or changes sections in
 * that structure. ParseRegistry builds the sections in file order and gives up on the whole text
 * at the first malformed line; FormatRegistry writes them back, undoing in Escape what Unescape
 * did. Both sides share one convention, an entry with an empty key being a comment line, so the
 * lookup and merge functions skip such entries. UpdateRegistryFile relies on this round trip to
 * keep entries that its edit does not touch.
 */
#include "registry_text.h"

#include <algorithm>
#include <set>

namespace ticklet {
namespace {

// Reads escapes in pairs from the left, so an escaped backslash followed by n gives a backslash
// and the letter n, not a line feed. A lone backslash at the end or an unknown escape makes the
// value malformed.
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

bool IsBlank(std::string_view line) { return line.find_first_not_of(kBlanks) == std::string_view::npos; }

bool IsComment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(kBlanks);
  return first != std::string_view::npos && (line[first] == ';' || line[first] == '#');
}

// For two blanks, "[a]" and one blank, first is 2 and the last non-blank is 4, so 4 - 2 + 1 = 3
// characters remain.
std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Unambiguous for parsed text because ParseRegistry refuses a line that starts with "=".
bool IsCommentEntry(const std::pair<std::string, std::string>& value) { return value.first.empty(); }

}  // namespace

std::optional<Registry> ParseRegistry(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  Registry file;
  file.byteOrderMark = text.starts_with(kByteOrderMark);
  if (file.byteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<RegistrySection>& registry = file.sections;
  std::set<std::string, std::less<>> sectionNames;
  std::set<std::string, std::less<>> keysOfSection;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without LF, end is text.size(), so start passes the size and the loop ends.
    start = end + 1;
    // Drops only the CR of a CRLF line end; a CR that belongs to a value is stored escaped and
    // survives.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlank(line)) continue;
    if (IsComment(line)) {
      if (registry.empty()) registry.push_back({"", {}});
      registry.back().values.emplace_back("", std::string(line));
      continue;
    }
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.front() == '[') {
      // Three characters is the shortest header with a name, such as "[x]"; "[]" is refused.
      if (trimmed.size() < 3 || trimmed.back() != ']') return std::nullopt;
      std::string name(trimmed.substr(1, trimmed.size() - 2));
      if (!sectionNames.insert(name).second) return std::nullopt;
      registry.push_back({std::move(name), {}});
      // Keys need to be unique only within their section.
      keysOfSection.clear();
      continue;
    }
    // Splits the untrimmed line at its first "=": "a=b=c" gives key "a" and value "b=c", and
    // blanks around either part belong to it.
    const std::size_t equals = line.find('=');
    if (registry.empty() || registry.back().name.empty() || equals == 0 || equals == std::string_view::npos) {
      return std::nullopt;
    }
    std::string key(line.substr(0, equals));
    auto value = Unescape(line.substr(equals + 1));
    if (!value || !keysOfSection.insert(key).second) return std::nullopt;
    registry.back().values.emplace_back(std::move(key), std::move(*value));
  }
  return file;
}

std::string FormatRegistry(const Registry& registry) {
  std::string text;
  for (const RegistrySection& section : registry.sections) {
    // Puts one blank line between sections. The byte-order mark is added at the end so that it
    // does not count as text here.
    if (!text.empty()) text += '\n';
    if (!section.name.empty()) text += '[' + section.name + "]\n";
    for (const auto& entry : section.values) {
      // Only values are escaped; section names and keys go out as they are, so a caller must keep
      // line breaks out of them.
      text += IsCommentEntry(entry) ? entry.second : entry.first + '=' + Escape(entry.second);
      text += '\n';
    }
  }
  return registry.byteOrderMark ? std::string(kByteOrderMark) + text : text;
}

// The pointer leads into registry.sections and is no longer valid once sections are added or
// removed.
const RegistrySection* FindSection(const Registry& registry, std::string_view name) {
  const auto found = std::find_if(registry.sections.begin(), registry.sections.end(),
                                  [name](const RegistrySection& section) { return section.name == name; });
  return found == registry.sections.end() ? nullptr : &*found;
}

std::optional<std::string> FindValue(const Registry& registry, std::string_view section, std::string_view key) {
  const RegistrySection* found = FindSection(registry, section);
  if (!found) return std::nullopt;
  for (const auto& [name, value] : found->values) {
    if (!name.empty() && name == key) return value;
  }
  return std::nullopt;
}

void PutSection(Registry& registry, RegistrySection section) {
  for (RegistrySection& existing : registry.sections) {
    if (existing.name != section.name) continue;
    // The section is the function's own copy, so its strings can be moved out.
    for (auto& [key, value] : section.values) {
      const auto same = std::find_if(existing.values.begin(), existing.values.end(),
                                     [&key](const auto& entry) { return !IsCommentEntry(entry) && entry.first == key; });
      if (same != existing.values.end()) {
        same->second = std::move(value);
      } else {
        existing.values.emplace_back(std::move(key), std::move(value));
      }
    }
    return;
  }
  registry.sections.push_back(std::move(section));
}

// Comment lines inside the section go with it; a name that is not there changes nothing.
void RemoveSection(Registry& registry, std::string_view name) {
  std::erase_if(registry.sections, [name](const RegistrySection& section) { return section.name == name; });
}

}  // namespace ticklet
