#pragma once
// The text form of the component registry: sections "[name]" holding lines
// "key=value". Values escape "\" as "\\", LF as "\n" and CR as "\r", so any
// path fits on one line.
//
// Read past: a UTF-8 byte-order mark, blank lines, CR before LF, and comment
// lines (first character other than a blank ';' or '#'). The byte-order mark
// is written back when the file had one. Comment lines are kept: those before
// the first section in a section without a name that is written without a
// header, the others in their section as values with an empty key. Keys
// nobody looks up are kept like any other.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ticklet {

struct RegistrySection {
  std::string name;  // empty only for the comments before the first section
  // In file order; a comment line has an empty key and the whole line as value.
  std::vector<std::pair<std::string, std::string>> values;
};

struct Registry {
  bool byteOrderMark = false;
  std::vector<RegistrySection> sections;  // in file order
};

// Nothing when the text is malformed even so: a line that is neither blank,
// a comment, "[name]" nor "key=value", a value line before the first section,
// an empty name or key, a repeated section or key, a bad escape, or a NUL byte.
std::optional<Registry> ParseRegistry(std::string_view text);

std::string FormatRegistry(const Registry& registry);

const RegistrySection* FindSection(const Registry& registry, std::string_view name);

// The value of key in the section; nothing when either is missing.
std::optional<std::string> FindValue(const Registry& registry, std::string_view section, std::string_view key);

// Gives the section of the same name the values of section: a key it already
// has takes the new value in its place, a new key goes at its end, and its
// comment lines and other keys stay as they are. Appends the section when
// there is none of that name.
void PutSection(Registry& registry, RegistrySection section);

void RemoveSection(Registry& registry, std::string_view name);

}  // namespace ticklet
